// Strict number parsing for the few numbers the bridge reads: the endpoint's
// port and the HTTP status code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mcp_bridge {

// `text` as an unsigned 16-bit decimal number: ASCII digits only, optionally
// after one leading "+"; nothing else, not even white space. Empty text, a
// lone sign and values above 65535 give nothing.
std::optional<uint16_t> parse_u16_decimal(std::string_view text);

}  // namespace mcp_bridge
