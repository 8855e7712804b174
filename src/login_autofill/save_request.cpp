#include "login_autofill/save_request.h"

#include <array>

#include "login_autofill/record_decoding.h"

namespace login_autofill {
namespace {

constexpr std::array<rpc::Field, 6> kMembers{{
    {"title"},
    {"siteUrl"},
    {"username"},
    {"password"},
    {"updateEntryId", false},
    {"formFields", false},
}};

}  // namespace

Result<SaveLoginRequest> decode_save_request(const rpc::Value& value, const rpc::SourceMap* source) {
  auto reader = detail::open_record(value, "SaveLoginRequest", kMembers, source);
  if (!reader) return fail(std::move(reader).error());
  SaveLoginRequest request;
  std::string* const texts[] = {&request.title, &request.site_url, &request.username, &request.password};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    auto text = detail::text_member(*reader, i);
    if (!text) return fail(std::move(text).error());
    *texts[i] = std::move(*text);
  }
  if (const rpc::Value* id = reader->get(4); id != nullptr && !id->is_null()) {
    if (!id->is_string()) return fail(detail::invalid_type(*reader, *id, "a string"));
    request.update_entry_id = id->get<std::string>();
  }
  auto fields = detail::list_member<LoginFormField>(
      *reader, 5, [&](const rpc::Value& v) { return decode_form_field(v, source); });
  if (!fields) return fail(std::move(fields).error());
  request.form_fields = std::move(*fields);
  return request;
}

}  // namespace login_autofill
