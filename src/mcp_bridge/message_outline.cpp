#include "mcp_bridge/message_outline.h"

#include <cstring>

#include "mcp_bridge/jsonrpc.h"

namespace mcp_bridge {
namespace {

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool at_end() {
    skip_space();
    return pos_ == text_.size();
  }
  bool next_is(char c) {
    skip_space();
    return pos_ < text_.size() && text_[pos_] == c;
  }
  bool take(char c) {
    if (!next_is(c)) return false;
    ++pos_;
    return true;
  }

  // Skips a string starting at the current '"'; false when it never ends.
  bool skip_string() {
    const size_t open = pos_;
    size_t from = open + 1;
    for (;;) {
      const void* found = from < text_.size()
                              ? std::memchr(text_.data() + from, '"', text_.size() - from)
                              : nullptr;
      if (found == nullptr) return false;
      const auto quote = static_cast<size_t>(static_cast<const char*>(found) - text_.data());
      size_t backslashes = 0;
      while (quote - backslashes > open + 1 && text_[quote - backslashes - 1] == '\\') {
        ++backslashes;
      }
      if (backslashes % 2 == 0) {
        pos_ = quote + 1;
        return true;
      }
      from = quote + 1;
    }
  }

  // Skips one value of any kind; returns its text, or nothing when it is
  // malformed.
  std::optional<std::string_view> skip_value() {
    skip_space();
    const size_t start = pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    const char first = text_[pos_];
    if (first == '"') {
      if (!skip_string()) return std::nullopt;
    } else if (first == '{' || first == '[') {
      if (!skip_container()) return std::nullopt;
    } else {
      while (pos_ < text_.size() && std::strchr(",}] \t\r\n", text_[pos_]) == nullptr) ++pos_;
      if (pos_ == start) return std::nullopt;
    }
    return text_.substr(start, pos_ - start);
  }

  // Reads the object at the current '{' into `member`.
  bool outline_object(MemberOutline& member) {
    member.is_object = true;
    ++pos_;
    if (take('}')) return true;
    do {
      if (!next_is('"')) return false;
      const size_t key_start = pos_;
      if (!skip_string()) return false;
      const std::optional<std::string> key = key_text(text_.substr(key_start, pos_ - key_start));
      if (!key || !take(':')) return false;
      const std::optional<std::string_view> value = skip_value();
      if (!value) return false;
      if (*key == "id") {
        member.id = *value;
      } else if (*key == "method") {
        member.has_method = true;
      } else if (*key == "result" || *key == "error") {
        member.has_result_or_error = true;
      }
    } while (take(','));
    return take('}');
  }

 private:
  void skip_space() {
    while (pos_ < text_.size() && std::strchr(" \t\r\n", text_[pos_]) != nullptr &&
           text_[pos_] != '\0') {
      ++pos_;
    }
  }

  // Brackets are counted outside strings; their kinds are not matched.
  bool skip_container() {
    size_t depth = 0;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '"') {
        if (!skip_string()) return false;
        continue;
      }
      ++pos_;
      if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && --depth == 0) {
        return true;
      }
    }
    return false;
  }

  // A key as text; one with escapes goes through the JSON parser.
  static std::optional<std::string> key_text(std::string_view quoted) {
    if (quoted.find('\\') == std::string_view::npos) {
      return std::string(quoted.substr(1, quoted.size() - 2));
    }
    const std::optional<nlohmann::json> parsed = parse_message(quoted);
    if (!parsed || !parsed->is_string()) return std::nullopt;
    return parsed->get<std::string>();
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

std::optional<std::vector<MemberOutline>> outline_message(std::string_view text) {
  Scanner scanner(text);
  std::vector<MemberOutline> members;
  if (scanner.next_is('{')) {
    MemberOutline& member = members.emplace_back();
    if (!scanner.outline_object(member)) return std::nullopt;
  } else if (scanner.take('[')) {
    if (!scanner.take(']')) {
      do {
        MemberOutline& member = members.emplace_back();
        if (scanner.next_is('{')) {
          if (!scanner.outline_object(member)) return std::nullopt;
        } else if (!scanner.skip_value()) {
          return std::nullopt;
        }
      } while (scanner.take(','));
      if (!scanner.take(']')) return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  if (!scanner.at_end()) return std::nullopt;
  return members;
}

}  // namespace mcp_bridge
