/*
 * Decodes a save-login request from an RPC value through a RecordReader driven by kMembers, whose
 * positions are the member indices used below. The four text members are read in a loop, then the
 * optional entry id, then the form-field list. The first error from any step is returned
 * unchanged.
 */
#include "login_autofill/save_request.h"

#include <array>

#include "rpc/json.h"
#include "rpc/record.h"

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
  auto reader = rpc::RecordReader::open(value, "SaveLoginRequest", kMembers, source);
  if (!reader) return fail(std::move(reader).error());
  SaveLoginRequest request;
  // Pointer order must match kMembers indices 0 to 3.
  std::string* const texts[] = {&request.title, &request.site_url, &request.username, &request.password};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    auto text = reader->string_or(i, {});
    if (!text) return fail(std::move(text).error());
    *texts[i] = std::move(*text);
  }
  auto update_entry_id = reader->optional_string(4);
  if (!update_entry_id) return fail(std::move(update_entry_id).error());
  request.update_entry_id = std::move(*update_entry_id);
  auto fields =
      reader->list<LoginFormField>(5, [&](const rpc::Value& v) { return decode_form_field(v, source); });
  if (!fields) return fail(std::move(fields).error());
  request.form_fields = std::move(*fields);
  return request;
}

}  // namespace login_autofill
