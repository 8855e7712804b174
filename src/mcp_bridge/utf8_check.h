// UTF-8 checks for answers of any size: ASCII goes 32 bytes at a time.
#pragma once

#include <string>
#include <string_view>

namespace mcp_bridge {

// True when `text` is valid UTF-8.
bool is_valid_utf8_fast(std::string_view text);

// `text` itself when it is valid UTF-8, else a copy with every invalid
// sequence replaced by U+FFFD.
std::string valid_utf8_or_replaced(std::string text);

}  // namespace mcp_bridge
