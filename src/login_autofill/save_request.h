// What the shell sends to save a login the user submitted on a page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "login_autofill/form_field.h"
#include "rpc/json_fwd.h"
#include "rpc/json_reader.h"

namespace login_autofill {

struct SaveLoginRequest {
  std::string title;
  std::string site_url;  // "siteUrl": the page's address or host
  std::string username;
  std::string password;
  std::optional<std::string> update_entry_id;  // "updateEntryId": the entry to update, from the lookup
  std::vector<LoginFormField> form_fields;     // "formFields": the submitted form's fields

  bool operator==(const SaveLoginRequest&) const = default;
};

// Decodes an object (other members ignored) or an array of the members in
// order. `title`, `siteUrl`, `username` and `password` are required;
// `updateEntryId` may be absent or null, `formFields` absent (empty).
// Errors never quote a value.
Result<SaveLoginRequest> decode_save_request(const rpc::Value& value, const rpc::SourceMap* source = nullptr);

}  // namespace login_autofill
