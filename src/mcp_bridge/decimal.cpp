#include "mcp_bridge/decimal.h"

#include <charconv>

namespace mcp_bridge {

std::optional<uint16_t> parse_u16_decimal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // from_chars takes neither sign for an unsigned type and fails on empty
  // text; requiring it to consume everything refuses trailing bytes.
  uint16_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace mcp_bridge
