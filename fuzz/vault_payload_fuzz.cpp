// The vault page's action payloads: strict Base64 around exactly one JSON
// text. Properties: a payload decodes only when its bytes are one JSON
// document, to that document's value, and the decoded value written out and
// encoded again decodes to the same value.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/base64.h"
#include "check.h"
#include "rpc/json.h"
#include "rpc/json_reader.h"
#include "rpc/json_writer.h"
#include "internal_pages/vault_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // The input as the page would send it: its bytes encoded.
  const auto wrapped = internal_pages::decode_vault_payload(base::base64_encode(input));
  const auto direct = rpc::parse_document(input);
  FUZZ_CHECK(wrapped.has_value() == direct.has_value(), "decodes differently from the JSON reader");
  if (wrapped) {
    FUZZ_CHECK(*wrapped == direct->value, "decodes to another value");
    std::string written;
    FUZZ_CHECK(rpc::append_json(written, *wrapped), "a decoded value cannot be written");
    const auto again = internal_pages::decode_vault_payload(base::base64_encode(written));
    FUZZ_CHECK(again && *again == *wrapped, "a written value decodes differently");
  } else {
    FUZZ_CHECK(!wrapped.error().empty(), "an error without a reason");
  }

  // The input as the payload text itself: only canonical Base64 is taken.
  if (const auto value = internal_pages::decode_vault_payload(input)) {
    const auto bytes = base::base64_decode(input);
    FUZZ_CHECK(bytes.has_value(), "took text that is not strict Base64");
  }
  return 0;
}
