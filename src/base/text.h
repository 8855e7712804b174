// Small Unicode text helpers shared by every module.
#pragma once

#include <string>
#include <string_view>

namespace base {

// True when `s` is well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF).
bool is_valid_utf8(std::string_view s);

// `s` without leading and trailing Unicode White_Space characters. `s` must
// be valid UTF-8.
std::string_view trim_unicode_whitespace(std::string_view s);

// Byte string as text, invalid UTF-8 sequences replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view s);

}  // namespace base
