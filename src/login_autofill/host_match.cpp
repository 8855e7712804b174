#include "login_autofill/host_match.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/text.h"
#include "url/url.h"

namespace login_autofill {
namespace {

std::string without_www(std::string host) {
  if (host.size() > 3 && host.starts_with("www.")) host.erase(0, 4);
  return host;
}

constexpr bool is_plain_host_char(char c) {
  return base::is_ascii_alpha(c) || base::is_ascii_digit(c) || c == '-' || c == '.';
}

// Byte classes of plain addresses.
enum : std::uint8_t { kBadByte = 1, kAuthorityEnd = 2, kHostByte = 4 };
constexpr std::array<std::uint8_t, 256> kUrlByte = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    std::uint8_t k = 0;
    if (c <= 0x20 || c >= 0x7F || ch == '%' || ch == '\\') k |= kBadByte;
    if (ch == '/' || ch == '?' || ch == '#') k |= kAuthorityEnd;
    if (c < 0x80 && is_plain_host_char(ch)) k |= kHostByte;
    table[static_cast<std::size_t>(c)] = k;
  }
  return table;
}();

// The host of an http or https address of the common plain form, taken
// without running the URL parser: printable ASCII without "%" or "\", no
// user info, a port of at most five digits, and a host of letters, digits,
// "-" and "." whose labels need no IDNA work ("xn--") and whose last label
// cannot be read as an IPv4 number. For such text the URL Standard's host is
// the host text lower-cased. Anything else answers nothing and goes to the
// parser. Matching normalises every stored address on every request, and
// most of them look like this.
std::optional<std::string_view> plain_url_host(std::string_view text) {
  std::string_view rest;
  if (text.starts_with("https://")) {
    rest = text.substr(8);
  } else if (text.starts_with("http://")) {
    rest = text.substr(7);
  } else {
    return std::nullopt;
  }
  // Where the authority ends, and whether any byte is bad.
  std::size_t authority_end = std::string_view::npos;
  std::uint32_t bad = 0;
  std::size_t i = 0;
#ifdef __SSE2__
  for (; i + 16 <= rest.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rest.data() + i));
    // Signed: below 0x21 are the bytes up to the space and those from 0x80.
    const __m128i bad_bytes = _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x21)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('%')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
    bad |= static_cast<std::uint32_t>(_mm_movemask_epi8(bad_bytes));
    if (authority_end == std::string_view::npos) {
      const __m128i ends = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('?'))),
          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('#')));
      if (const int mask = _mm_movemask_epi8(ends); mask != 0) {
        authority_end = i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
      }
    }
  }
#endif
  for (; i < rest.size(); ++i) {
    const std::uint8_t k = kUrlByte[static_cast<unsigned char>(rest[i])];
    bad |= k & kBadByte;
    if (authority_end == std::string_view::npos && (k & kAuthorityEnd) != 0) authority_end = i;
  }
  if (bad != 0) return std::nullopt;
  if (authority_end == std::string_view::npos) authority_end = rest.size();
  // The host: the authority up to its first ":", of host bytes only.
  const std::string_view authority = rest.substr(0, authority_end);
  const std::size_t colon = authority.find(':');
  const std::string_view host = authority.substr(0, colon);
  std::uint8_t all = kHostByte;
  for (const char c : host) all &= kUrlByte[static_cast<unsigned char>(c)];
  const bool host_bytes = all != 0;
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    if (port.size() > 5 || !std::ranges::all_of(port, base::is_ascii_digit)) return std::nullopt;
    if (!port.empty() && std::stoul(std::string(port)) > 65535) return std::nullopt;
  }
  if (host.empty() || !host_bytes) return std::nullopt;
  std::string_view last = host;
  if (last.ends_with('.')) last.remove_suffix(1);
  last = last.substr(last.rfind('.') == std::string_view::npos ? 0 : last.rfind('.') + 1);
  if (last.empty() || base::is_ascii_digit(last.front())) return std::nullopt;
  for (std::size_t at = 0; at < host.size();) {
    if (base::ascii_iequals(host.substr(at, 4), "xn--")) return std::nullopt;
    const std::size_t dot = host.find('.', at);
    if (dot == std::string_view::npos) break;
    at = dot + 1;
  }
  return host;
}

std::optional<std::string> host_of_url(std::string_view text) {
  auto parsed = url::parse(text);
  if (!parsed || !parsed->host || parsed->host->empty()) return std::nullopt;
  return without_www(base::ascii_lowercase(*parsed->host));
}

std::optional<std::string> host_of_plain_text(std::string_view text) {
  text = text.substr(0, text.find('/'));
  text = text.substr(0, text.find(':'));
  text = base::trim_unicode_whitespace(text);
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  return without_www(base::ascii_lowercase(text));
}

// Whether `host` lower-cased is `lowered`.
bool lowers_to(std::string_view host, std::string_view lowered) {
  if (host.size() != lowered.size()) return false;
  for (std::size_t i = 0; i < host.size(); ++i) {
    if (base::ascii_lower(host[i]) != lowered[i]) return false;
  }
  return true;
}

// normalize_host(text) == normalized_host, with plain addresses compared in
// place instead of copied: matching tests every stored address.
bool normalizes_to(std::string_view text, std::string_view normalized_host) {
  if (auto host = plain_url_host(text)) {
    if (host->size() > 3 && base::ascii_iequals(host->substr(0, 4), "www.")) host->remove_prefix(4);
    return lowers_to(*host, normalized_host);
  }
  return normalize_host(text) == normalized_host;
}

}  // namespace

std::optional<std::string> normalize_host(std::string_view text) {
  // Plain addresses are printable ASCII: nothing to trim or to check.
  if (const auto host = plain_url_host(text)) return without_www(base::ascii_lowercase(*host));
  // Texts from JSON are always UTF-8; anything else is read leniently.
  if (!base::is_valid_utf8(text)) return normalize_host(base::to_utf8_lossy(text));
  text = base::trim_unicode_whitespace(text);
  if (text.empty()) return std::nullopt;
  if (text.find("://") != std::string_view::npos) return host_of_url(text);
  return host_of_plain_text(text);
}

bool entry_matches_host(const vault::VaultEntry& entry, std::string_view host) {
  const auto h = normalize_host(host);
  return h && entry_matches_normalized_host(entry, *h);
}

bool entry_matches_normalized_host(const vault::VaultEntry& entry, std::string_view normalized_host) {
  if (normalizes_to(entry.site_url, normalized_host)) return true;
  for (const std::string& related : entry.related_urls) {
    if (normalizes_to(related, normalized_host)) return true;
  }
  return false;
}

bool view_matches_normalized_host(const vault::EntryView& view, std::string_view normalized_host) {
  std::string scratch;
  if (normalizes_to(view.site_url.value(scratch), normalized_host)) return true;
  for (const vault::EntryText& related : view.related_urls) {
    if (normalizes_to(related.value(scratch), normalized_host)) return true;
  }
  return false;
}

}  // namespace login_autofill
