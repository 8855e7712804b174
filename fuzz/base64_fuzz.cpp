// Strict Base64. Properties: whatever decodes is the canonical encoding of
// what it decodes to (padded and unpadded forms), and every byte string
// encodes to text that decodes back to it.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/base64.h"
#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (const auto decoded = base::base64_decode(input)) {
    FUZZ_CHECK(base::base64_encode(*decoded) == input, "accepted text is not the canonical encoding");
  } else {
    FUZZ_CHECK(!decoded.error().empty(), "an error without a reason");
  }

  if (const auto decoded = base::base64_decode_unpadded(input)) {
    std::string canonical = base::base64_encode(*decoded);
    while (!canonical.empty() && canonical.back() == '=') canonical.pop_back();
    FUZZ_CHECK(canonical == input, "accepted unpadded text is not the canonical encoding");
  }

  const std::string encoded = base::base64_encode(input);
  const auto round_trip = base::base64_decode(encoded);
  FUZZ_CHECK(round_trip && *round_trip == input, "encoded bytes do not decode back");
  return 0;
}
