// The records the page scripts and the shell send to login autofill: the
// probe script's result (never an error; an event it accepts reads back the
// same once written out), autofill events, save requests and form fields,
// whose errors must depend on the shape of the input only.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "login_autofill/form_field.h"
#include "login_autofill/login_event.h"
#include "login_autofill/save_request.h"
#include "masked.h"
#include "rpc/json.h"
#include "rpc/json_reader.h"
#include "rpc/json_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto event = login_autofill::parse_login_form_probe_result(text)) {
    std::string written;
    FUZZ_CHECK(rpc::append_json(written, login_autofill::to_json(*event)), "an accepted event cannot be written");
    const auto again = login_autofill::parse_login_form_probe_result(written);
    FUZZ_CHECK(again && *again == *event, "a written event reads back differently");
  }

  const auto doc = rpc::parse_document(text);
  if (!doc) return 0;
  const rpc::Value& v = doc->value;
  FUZZ_CHECK(same_outcome_when_masked(v, [](const rpc::Value& x) { return login_autofill::decode_autofill_event(x); }),
             "an event error depends on the values");
  FUZZ_CHECK(same_outcome_when_masked(v, [](const rpc::Value& x) { return login_autofill::decode_save_request(x); }),
             "a save request error depends on the values");
  FUZZ_CHECK(same_outcome_when_masked(v, [](const rpc::Value& x) { return login_autofill::decode_form_fields(x); }),
             "a form field error depends on the values");
  // With positions, the decoders must agree with themselves.
  (void)login_autofill::decode_autofill_event(v, &doc->source);
  (void)login_autofill::decode_save_request(v, &doc->source);
  return 0;
}
