// The application/x-www-form-urlencoded parser and serialiser. Property: the
// serialisation of parsed pairs parses to the same pairs.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "url/form_urlencoded.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const url::FormPairs pairs = url::parse_form_urlencoded(input);
  const std::string text = url::serialize_form_urlencoded(pairs);
  FUZZ_CHECK(url::parse_form_urlencoded(text) == pairs, "serialised pairs parse differently");
  FUZZ_CHECK(url::serialize_form_urlencoded(url::parse_form_urlencoded(text)) == text,
             "serialisation is not stable");
  return 0;
}
