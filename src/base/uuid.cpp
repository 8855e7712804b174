#include "base/uuid.h"

#include <unistd.h>
#if __has_include(<sys/random.h>)
#include <sys/random.h>  // getentropy on macOS
#endif

#include <array>
#include <cstdlib>

namespace base {

std::string new_uuid_v4() {
  std::array<unsigned char, 16> b{};
  // Straight from the system's random source: identifiers need no more, and
  // a new profile's first one need not start OpenSSL's generator. It fails
  // only when that source is unusable; there is no safe identifier then.
  if (getentropy(b.data(), b.size()) != 0) std::abort();
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[b[i] >> 4];
    out += kHex[b[i] & 0x0f];
  }
  return out;
}

}  // namespace base
