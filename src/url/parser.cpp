// URL Standard, "basic URL parser", without state override. Each state is
// one member function named after the state; comments cite the standard's
// wording where the code alone would not say why.
//
// The machine walks UTF-8 bytes, not code points: once the input is valid
// UTF-8, every byte of a non-ASCII code point is percent-encoded by every
// encode set and never acts as a delimiter, so treating the bytes one by one
// gives the same result as treating the code point as a whole.
#include <algorithm>
#include <limits>

#include "base/text.h"

#include "url/host.h"
#include "url/percent_encoding.h"
#include "url/url.h"

namespace url {
namespace {

constexpr char32_t kEof = 0xFFFFFFFF;

enum class State {
  kSchemeStart,
  kScheme,
  kNoScheme,
  kSpecialRelativeOrAuthority,
  kPathOrAuthority,
  kRelative,
  kRelativeSlash,
  kSpecialAuthoritySlashes,
  kSpecialAuthorityIgnoreSlashes,
  kAuthority,
  kHost,
  kPort,
  kFile,
  kFileSlash,
  kFileHost,
  kPathStart,
  kPath,
  kOpaquePath,
  kQuery,
  kFragment,
};

bool is_ascii_alpha(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// Appends the byte `c`, as "%XX" when `set` contains it.
void append_encoded(std::string& out, char32_t c, const PercentEncodeSet& set) {
  append_percent_encoded_byte(out, static_cast<unsigned char>(c), set);
}

bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool is_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// The input with C0 controls and spaces trimmed at both ends, tabs and
// newlines removed and invalid UTF-8 replaced by U+FFFD. Returns a view of
// `input` itself when nothing needs changing, else of `storage`.
std::string_view preprocess(std::string_view input, std::string& storage) {
  while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
  unsigned char all_bits = 0;  // a loop the compiler vectorises
  for (char c : input) all_bits |= static_cast<unsigned char>(c);
  const bool has_tab_or_newline = input.find('\t') != std::string_view::npos ||
                                  input.find('\n') != std::string_view::npos ||
                                  input.find('\r') != std::string_view::npos;
  const bool valid = all_bits < 0x80 || base::is_valid_utf8(input);
  if (valid && !has_tab_or_newline) return input;
  storage = valid ? std::string(input) : base::to_utf8_lossy(input);
  std::erase_if(storage, is_tab_or_newline);
  return storage;
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) &&
         (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}

bool is_single_dot_segment(std::string_view s) {
  return s == "." || base::ascii_iequals(s, "%2e");
}

bool is_double_dot_segment(std::string_view s) {
  return s == ".." || base::ascii_iequals(s, ".%2e") ||
         base::ascii_iequals(s, "%2e.") || base::ascii_iequals(s, "%2e%2e");
}

// The first segment of a non-empty path ("/a/b" gives "a").
std::string_view first_segment(std::string_view path) {
  return path.substr(1, path.find('/', 1) - 1);
}

bool has_one_segment(std::string_view path) {
  return !path.empty() && path.find('/', 1) == std::string_view::npos;
}

// URL Standard, "shorten a URL's path".
void shorten_path(Url& url) {
  if (url.scheme == "file" && has_one_segment(url.path) &&
      is_normalized_windows_drive_letter(first_segment(url.path))) {
    return;
  }
  if (!url.path.empty()) url.path.erase(url.path.rfind('/'));
}

class Parser {
 public:
  // Parses into `url`, which must be a default-constructed Url.
  Parser(std::string_view input, const Url* base, Url& url)
      : input_(preprocess(input, storage_)), base_(base), url_(url) {}

  Result<void> run() {
    while (true) {
      auto step = run_state();
      if (!step) return step;
      if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) return {};
      ++pointer_;
    }
  }

 private:
  Result<void> run_state() {
    switch (state_) {
      case State::kSchemeStart: return scheme_start();
      case State::kScheme: return scheme();
      case State::kNoScheme: return no_scheme();
      case State::kSpecialRelativeOrAuthority: return special_relative_or_authority();
      case State::kPathOrAuthority: return path_or_authority();
      case State::kRelative: return relative();
      case State::kRelativeSlash: return relative_slash();
      case State::kSpecialAuthoritySlashes: return special_authority_slashes();
      case State::kSpecialAuthorityIgnoreSlashes: return special_authority_ignore_slashes();
      case State::kAuthority: return authority();
      case State::kHost: return host();
      case State::kPort: return port();
      case State::kFile: return file();
      case State::kFileSlash: return file_slash();
      case State::kFileHost: return file_host();
      case State::kPathStart: return path_start();
      case State::kPath: return path();
      case State::kOpaquePath: return opaque_path();
      case State::kQuery: return query();
      case State::kFragment: return fragment();
    }
    return fail("invalid parser state");
  }

  char32_t at(std::ptrdiff_t i) const {
    return i >= 0 && i < static_cast<std::ptrdiff_t>(input_.size())
               ? static_cast<unsigned char>(input_[static_cast<size_t>(i)])
               : kEof;
  }
  char32_t c() const { return at(pointer_); }
  // The code point after c, or kEof ("remaining starts with").
  char32_t next() const { return at(pointer_ + 1); }
  bool is_slash_or_special_backslash(char32_t ch) const {
    return ch == '/' || (special_ && ch == '\\');
  }

  // Appends c and the run of bytes after it for which `plain` holds to `out`
  // in one step, leaving the pointer on the run's last byte. A state uses it
  // where the standard's step would append c, and then each following byte
  // on the next turns of the loop, unchanged (not percent-encoded, not a
  // delimiter of the state); the result is the same, only faster.
  template <class Plain>
  void append_run(std::string& out, Plain plain) {
    const auto start = static_cast<size_t>(pointer_);
    size_t end = start + 1;
    while (end < input_.size() && plain(static_cast<unsigned char>(input_[end]))) ++end;
    out.append(input_.substr(start, end - start));
    pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
  }

  // Whether an "@" comes before the authority's end (the first "/", "?",
  // "#", or for special URLs "\\").
  bool authority_has_at_sign() const {
    for (auto i = static_cast<size_t>(pointer_); i < input_.size(); ++i) {
      const char b = input_[i];
      if (b == '@') return true;
      if (b == '/' || b == '?' || b == '#' || (special_ && b == '\\')) return false;
    }
    return false;
  }

  void set_scheme(std::string scheme) {
    url_.scheme = std::move(scheme);
    special_ = url_.is_special();
  }

  // "starts with a Windows drive letter", looking at the input from c on.
  bool remaining_starts_with_drive_letter() const {
    if (!is_ascii_alpha(c()) || (next() != ':' && next() != '|')) return false;
    const char32_t third = at(pointer_ + 2);
    return third == kEof || third == '/' || third == '\\' || third == '?' || third == '#';
  }

  void copy_authority_from_base() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
  }

  // The rest of the input, the usual size of what a component still takes
  // (more when bytes get percent-encoded): reserving it spares most
  // reallocations as the component grows.
  size_t remaining() const {
    return input_.size() - std::min(input_.size(), static_cast<size_t>(pointer_ + 1));
  }

  void start_query() {
    url_.query.emplace().reserve(remaining());
    state_ = State::kQuery;
  }
  void start_fragment() {
    url_.fragment.emplace().reserve(remaining());
    state_ = State::kFragment;
  }

  // URL Standard, "scheme start state".
  Result<void> scheme_start() {
    if (is_ascii_alpha(c())) {
      buffer_ += base::ascii_lower(static_cast<char>(c()));
      state_ = State::kScheme;
    } else {
      state_ = State::kNoScheme;
      --pointer_;
    }
    return {};
  }

  // URL Standard, "scheme state".
  Result<void> scheme() {
    auto is_scheme_char = [](char32_t ch) {
      return is_ascii_alpha(ch) || is_ascii_digit(ch) || ch == '+' || ch == '-' || ch == '.';
    };
    if (is_scheme_char(c())) {
      // Fast path for step 2.1 ("c is an ASCII alphanumeric, +, -, or .":
      // append c, lower-cased, to buffer), taken for the whole run of such
      // bytes at once instead of once per byte.
      while (is_scheme_char(next())) {
        buffer_ += base::ascii_lower(static_cast<char>(c()));
        ++pointer_;
      }
      buffer_ += base::ascii_lower(static_cast<char>(c()));
      return {};
    }
    const char32_t ch = c();
    if (ch != ':') {
      // Not a scheme after all: start over without one.
      buffer_.clear();
      state_ = State::kNoScheme;
      pointer_ = -1;
      return {};
    }
    set_scheme(std::move(buffer_));
    buffer_.clear();
    if (url_.scheme == "file") {
      state_ = State::kFile;
    } else if (special_ && base_ != nullptr && base_->scheme == url_.scheme) {
      state_ = State::kSpecialRelativeOrAuthority;
    } else if (special_) {
      state_ = State::kSpecialAuthoritySlashes;
    } else if (next() == '/') {
      state_ = State::kPathOrAuthority;
      ++pointer_;
    } else {
      url_.opaque_path = "";
      state_ = State::kOpaquePath;
    }
    return {};
  }

  // URL Standard, "no scheme state".
  Result<void> no_scheme() {
    if (base_ == nullptr) return fail("relative URL without a base");
    if (base_->opaque_path) {
      if (c() != '#') return fail("relative URL with a base that cannot have one");
      set_scheme(base_->scheme);
      url_.opaque_path = base_->opaque_path;
      url_.query = base_->query;
      start_fragment();
      return {};
    }
    state_ = base_->scheme == "file" ? State::kFile : State::kRelative;
    --pointer_;
    return {};
  }

  // URL Standard, "special relative or authority state".
  Result<void> special_relative_or_authority() {
    if (c() == '/' && next() == '/') {
      state_ = State::kSpecialAuthorityIgnoreSlashes;
      ++pointer_;
    } else {
      state_ = State::kRelative;
      --pointer_;
    }
    return {};
  }

  // URL Standard, "path or authority state".
  Result<void> path_or_authority() {
    if (c() == '/') {
      state_ = State::kAuthority;
    } else {
      state_ = State::kPath;
      --pointer_;
    }
    return {};
  }

  // URL Standard, "relative state".
  Result<void> relative() {
    set_scheme(base_->scheme);
    if (is_slash_or_special_backslash(c())) {
      state_ = State::kRelativeSlash;
      return {};
    }
    copy_authority_from_base();
    url_.path = base_->path;
    url_.query = base_->query;
    if (c() == '?') {
      start_query();
    } else if (c() == '#') {
      start_fragment();
    } else if (c() != kEof) {
      url_.query.reset();
      shorten_path(url_);
      state_ = State::kPath;
      --pointer_;
    }
    return {};
  }

  // URL Standard, "relative slash state".
  Result<void> relative_slash() {
    if (special_ && (c() == '/' || c() == '\\')) {
      state_ = State::kSpecialAuthorityIgnoreSlashes;
    } else if (c() == '/') {
      state_ = State::kAuthority;
    } else {
      copy_authority_from_base();
      state_ = State::kPath;
      --pointer_;
    }
    return {};
  }

  // URL Standard, "special authority slashes state".
  Result<void> special_authority_slashes() {
    state_ = State::kSpecialAuthorityIgnoreSlashes;
    if (c() == '/' && next() == '/') ++pointer_;
    else --pointer_;
    return {};
  }

  // URL Standard, "special authority ignore slashes state".
  Result<void> special_authority_ignore_slashes() {
    if (c() != '/' && c() != '\\') {
      state_ = State::kAuthority;
      --pointer_;
    }
    return {};
  }

  // URL Standard, "authority state".
  Result<void> authority() {
    if (buffer_.empty() && !at_sign_seen_ && !authority_has_at_sign()) {
      // Fast path for steps 1 to 3 when no "@" follows: step 3 would only
      // append the authority to buffer, and step 2 would then decrease the
      // pointer by the buffer's length plus one, empty the buffer and set
      // state to host state; go there directly.
      state_ = State::kHost;
      --pointer_;
      return {};
    }
    const char32_t ch = c();
    if (ch == '@') {
      if (at_sign_seen_) buffer_.insert(0, "%40");
      at_sign_seen_ = true;
      for (char byte : buffer_) {
        if (byte == ':' && !password_token_seen_) {
          password_token_seen_ = true;
          continue;
        }
        append_encoded(password_token_seen_ ? url_.password : url_.username,
                       static_cast<unsigned char>(byte), kUserinfoSet);
      }
      buffer_.clear();
    } else if (ch == kEof || ch == '?' || ch == '#' || is_slash_or_special_backslash(ch)) {
      if (at_sign_seen_ && buffer_.empty()) return fail("missing host after credentials");
      pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
      buffer_.clear();
      state_ = State::kHost;
    } else {
      append_run(buffer_, [this](unsigned char b) {
        return b != '@' && b != '/' && b != '?' && b != '#' && !(special_ && b == '\\');
      });
    }
    return {};
  }

  Result<void> set_host(std::string_view text) {
    auto parsed = parse_host(text, !special_);
    if (!parsed) return fail("invalid host: " + parsed.error());
    url_.host = std::move(*parsed);
    return {};
  }

  // The host state's buffer is always the input from the state's first byte
  // up to c, so it is kept as that slice instead of a copy. The loop in the
  // last branch is step 4 ("append c to buffer") for a run of bytes that are
  // none of the state's delimiters, taken at once.
  // URL Standard, "host state".
  Result<void> host() {
    if (host_begin_ == std::string_view::npos) host_begin_ = static_cast<size_t>(pointer_);
    const std::string_view buffer =
        input_.substr(host_begin_, std::min(static_cast<size_t>(pointer_), input_.size()) - host_begin_);
    const char32_t ch = c();
    if (ch == ':' && !inside_brackets_) {
      if (buffer.empty()) return fail("missing host");
      auto set = set_host(buffer);
      if (!set) return set;
      state_ = State::kPort;
    } else if (ch == kEof || ch == '?' || ch == '#' || is_slash_or_special_backslash(ch)) {
      --pointer_;
      if (special_ && buffer.empty()) return fail("missing host");
      auto set = set_host(buffer);
      if (!set) return set;
      state_ = State::kPathStart;
    } else if (ch == '[' || ch == ']') {
      inside_brackets_ = ch == '[';
    } else {
      while (true) {
        const char32_t b = next();
        if (b == kEof || b == ':' || b == '/' || b == '?' || b == '#' || b == '[' || b == ']' ||
            (special_ && b == '\\')) {
          break;
        }
        ++pointer_;
      }
    }
    return {};
  }

  // URL Standard, "port state".
  Result<void> port() {
    const char32_t ch = c();
    if (is_ascii_digit(ch)) {
      buffer_ += static_cast<char>(ch);
      return {};
    }
    if (ch != kEof && ch != '?' && ch != '#' && !is_slash_or_special_backslash(ch)) {
      return fail("invalid port");
    }
    if (!buffer_.empty()) {
      std::uint32_t value = 0;
      for (char digit : buffer_) {
        value = value * 10 + static_cast<std::uint32_t>(digit - '0');
        if (value > std::numeric_limits<std::uint16_t>::max()) return fail("port out of range");
      }
      const auto port_value = static_cast<std::uint16_t>(value);
      if (url_.default_port() == port_value) url_.port.reset();
      else url_.port = port_value;
      buffer_.clear();
    }
    state_ = State::kPathStart;
    --pointer_;
    return {};
  }

  // URL Standard, "file state".
  Result<void> file() {
    set_scheme("file");
    url_.host = "";
    if (c() == '/' || c() == '\\') {
      state_ = State::kFileSlash;
      return {};
    }
    if (base_ == nullptr || base_->scheme != "file") {
      state_ = State::kPath;
      --pointer_;
      return {};
    }
    url_.host = base_->host;
    url_.path = base_->path;
    url_.query = base_->query;
    if (c() == '?') {
      start_query();
    } else if (c() == '#') {
      start_fragment();
    } else if (c() != kEof) {
      url_.query.reset();
      if (!remaining_starts_with_drive_letter()) shorten_path(url_);
      else url_.path.clear();
      state_ = State::kPath;
      --pointer_;
    }
    return {};
  }

  // URL Standard, "file slash state".
  Result<void> file_slash() {
    if (c() == '/' || c() == '\\') {
      state_ = State::kFileHost;
      return {};
    }
    if (base_ != nullptr && base_->scheme == "file") {
      url_.host = base_->host;
      if (!remaining_starts_with_drive_letter() && !base_->path.empty() &&
          is_normalized_windows_drive_letter(first_segment(base_->path))) {
        url_.path += '/';
        url_.path += first_segment(base_->path);
      }
    }
    state_ = State::kPath;
    --pointer_;
    return {};
  }

  // URL Standard, "file host state".
  Result<void> file_host() {
    const char32_t ch = c();
    if (ch != kEof && ch != '/' && ch != '\\' && ch != '?' && ch != '#') {
      buffer_ += static_cast<char>(ch);
      return {};
    }
    --pointer_;
    if (is_windows_drive_letter(buffer_)) {
      // "C|" after "file://" is a drive letter, not a host; the path state
      // takes the buffer over as the first segment.
      state_ = State::kPath;
      return {};
    }
    if (buffer_.empty()) {
      url_.host = "";
      state_ = State::kPathStart;
      return {};
    }
    auto set = set_host(buffer_);
    if (!set) return set;
    buffer_.clear();
    if (url_.host == "localhost") url_.host = "";
    state_ = State::kPathStart;
    return {};
  }

  // URL Standard, "path start state".
  Result<void> path_start() {
    const char32_t ch = c();
    if (special_) {
      state_ = State::kPath;
      if (ch != '/' && ch != '\\') --pointer_;
    } else if (ch == '?') {
      start_query();
    } else if (ch == '#') {
      start_fragment();
    } else if (ch != kEof) {
      state_ = State::kPath;
      if (ch != '/') --pointer_;
    }
    return {};
  }

  // The path state writes the segment being read straight into url's path,
  // after its "/", rather than into the buffer; `segment_begin_` marks where
  // it starts. This stands in for step 2 (UTF-8 percent-encode c using the
  // path percent-encode set and append it to buffer) together with step 1.6
  // (append buffer to url's path) of the next delimiter; a segment that
  // turns out to be "." or ".." (steps 1.2 to 1.4) is taken out again.
  void open_segment() {
    if (segment_begin_ != std::string::npos) return;
    if (url_.path.capacity() - url_.path.size() < remaining() + 2) {
      url_.path.reserve(url_.path.size() + remaining() + 2);
    }
    url_.path += '/';
    segment_begin_ = url_.path.size();
    // The file host state leaves a drive letter ("C|") in the buffer.
    url_.path += buffer_;
    buffer_.clear();
  }

  // URL Standard, "path state".
  Result<void> path() {
    const char32_t ch = c();
    const bool at_slash = is_slash_or_special_backslash(ch);
    if (ch != kEof && !at_slash && ch != '?' && ch != '#') {
      open_segment();
      if (kPathSet.contains(static_cast<unsigned char>(ch))) {
        append_encoded(url_.path, ch, kPathSet);
      } else {
        append_run(url_.path, [this](unsigned char b) {
          return !kPathSet.contains(b) && b != '/' && !(special_ && b == '\\');
        });
      }
      return {};
    }
    if (!buffer_.empty()) open_segment();
    const bool open = segment_begin_ != std::string::npos;
    const std::string_view segment =
        open ? std::string_view(url_.path).substr(segment_begin_) : std::string_view();
    const bool double_dot = is_double_dot_segment(segment);
    if (double_dot || is_single_dot_segment(segment)) {
      if (open) url_.path.resize(segment_begin_ - 1);
      if (double_dot) shorten_path(url_);
      if (!at_slash) url_.path += '/';  // an empty last segment
    } else if (!open) {
      url_.path += '/';  // an empty segment
    } else if (url_.scheme == "file" && segment_begin_ == 1 && is_windows_drive_letter(segment)) {
      url_.path[segment_begin_ + 1] = ':';
    }
    segment_begin_ = std::string::npos;
    if (ch == '?') start_query();
    if (ch == '#') start_fragment();
    return {};
  }

  // URL Standard, "cannot-be-a-base-URL path state".
  Result<void> opaque_path() {
    const char32_t ch = c();
    if (ch == '?') {
      start_query();
    } else if (ch == '#') {
      start_fragment();
    } else if (ch == ' ' && (next() == '?' || next() == '#')) {
      // A space right before the query or fragment is encoded so that it
      // survives a later removal of that query or fragment.
      *url_.opaque_path += "%20";
    } else if (ch != kEof && kC0ControlSet.contains(static_cast<unsigned char>(ch))) {
      append_encoded(*url_.opaque_path, ch, kC0ControlSet);
    } else if (ch != kEof) {
      append_run(*url_.opaque_path, [](unsigned char b) {
        return !kC0ControlSet.contains(b) && b != '?' && b != '#' && b != ' ';
      });
    }
    return {};
  }

  // URL Standard, "query state".
  Result<void> query() {
    // Stands in for steps 2 and 3 (buffer the bytes, then percent-encode the
    // buffer with the query or special-query set and append it to url's
    // query when c is "#" or EOF): encoding byte by byte as the bytes arrive
    // gives the same text. Runs of bytes the set leaves alone are appended
    // at once.
    const char32_t ch = c();
    const PercentEncodeSet& set = special_ ? kSpecialQuerySet : kQuerySet;
    if (ch == '#') {
      start_fragment();
    } else if (ch != kEof && set.contains(static_cast<unsigned char>(ch))) {
      append_encoded(*url_.query, ch, set);
    } else if (ch != kEof) {
      append_run(*url_.query, [&set](unsigned char b) { return !set.contains(b) && b != '#'; });
    }
    return {};
  }

  // URL Standard, "fragment state".
  Result<void> fragment() {
    const char32_t ch = c();
    if (ch != kEof && kFragmentSet.contains(static_cast<unsigned char>(ch))) {
      append_encoded(*url_.fragment, ch, kFragmentSet);
    } else if (ch != kEof) {
      append_run(*url_.fragment, [](unsigned char b) { return !kFragmentSet.contains(b); });
    }
    return {};
  }

  std::string storage_;  // the preprocessed input when it differs from the given one
  const std::string_view input_;
  const Url* const base_;
  Url& url_;
  bool special_ = false;  // url_.is_special(), kept up to date by set_scheme
  State state_ = State::kSchemeStart;
  std::ptrdiff_t pointer_ = 0;
  std::string buffer_;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  size_t host_begin_ = std::string_view::npos;  // where the host state began
  size_t segment_begin_ = std::string::npos;  // the open path segment in url_.path
  bool password_token_seen_ = false;
};

}  // namespace

Result<Url> parse(std::string_view input, const Url* base) {
  // Built in place in the result, which is returned without a copy.
  Result<Url> result{Url{}};
  auto parsed = Parser(input, base, *result).run();
  if (!parsed) return fail(std::move(parsed.error()));
  return result;
}

}  // namespace url
