#include "mcp_bridge/utf8_check.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

#include "base/text.h"

namespace mcp_bridge {

bool is_valid_utf8_fast(std::string_view text) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // Four words at a time, then one: the compiler keeps this branch-light.
    while (i + 32 <= n) {
      uint64_t w[4];
      std::memcpy(w, p + i, sizeof w);
      if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL) != 0) break;
      i += 32;
    }
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      if ((word & 0x8080808080808080ULL) != 0) break;
      i += 8;
    }
    if (i >= n) break;
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    // One multi-byte sequence; ICU reads at most four bytes of it.
    const size_t window = std::min<size_t>(n - i, 4);
    int32_t at = 0;
    UChar32 c;
    U8_NEXT(p + i, at, static_cast<int32_t>(window), c);
    if (c < 0) return false;
    i += static_cast<size_t>(at);
  }
  return true;
}

std::string valid_utf8_or_replaced(std::string text) {
  if (is_valid_utf8_fast(text)) return text;
  return base::to_utf8_lossy(text);
}

}  // namespace mcp_bridge
