// The probe-result decoder against the record decoders reading positions
// from the source text: both must accept the same texts and decode them to
// the same event, whether the text is the event's JSON or a JSON string
// holding it. The decoder finds repeated members in one pass of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "check.h"
#include "login_autofill/login_event.h"
#include "rpc/json.h"
#include "rpc/json_reader.h"

namespace {

std::optional<login_autofill::LoginAutofillEvent> with_positions(std::string_view text) {
  auto doc = rpc::parse_document(text);
  if (!doc) return std::nullopt;
  auto event = login_autofill::decode_autofill_event(doc->value, &doc->source);
  return event ? std::optional(std::move(*event)) : std::nullopt;
}

// The decoder's steps, each record read with positions.
std::optional<login_autofill::LoginAutofillEvent> reference(std::string_view raw) {
  if (!base::is_valid_utf8(raw)) return std::nullopt;
  const std::string_view text = base::trim_unicode_whitespace(raw);
  if (text.empty() || text == "undefined" || text == "null") return std::nullopt;
  if (auto doc = rpc::parse_document(text); doc && doc->value.is_string()) {
    if (auto event = with_positions(doc->value.get_ref<const std::string&>())) return event;
  }
  return with_positions(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(login_autofill::parse_login_form_probe_result(text) == reference(text),
             "the decoder and the reference disagree");
  return 0;
}
