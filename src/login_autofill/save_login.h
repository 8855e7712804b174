// Turning a submitted login into a vault entry: fields from the submitted
// form, and the merge into the entry the submission updates.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "login_autofill/form_field.h"
#include "login_autofill/save_request.h"
#include "storage/database.h"
#include "vault/entry.h"
#include "vault/vault_key.h"

namespace login_autofill {

// One vault field per fillable form field (hidden, submit, button, image and
// reset inputs are left out), in form order, with new UUID ids. A field the
// page left empty takes the password (password inputs) or, once per form,
// the user name (email inputs, user-name or email autocomplete, or a name,
// id or label naming a user, login, email, account, member or name, but not
// a password). A user name or password no field took is added: the user
// name before the first non-secret field, the password at the end. Without
// any fillable field: a "Username" (or "Email" when the user name holds
// "@") and a "Password" field.
std::vector<vault::VaultField> vault_fields_from_login_form(std::span<const LoginFormField> form_fields,
                                                            std::string_view username, std::string_view password);

// The entry to save for `request`, made at time `now`. With `existing` (the
// entry the request updates) the entry keeps its site address, notes,
// creation time and related addresses, and gains the host of `siteUrl` as a
// related address when neither the site address nor a related address names
// it. A change-password form (two or more password inputs) only replaces the
// first secret value of `existing`; any other form replaces the fields. The
// id is the trimmed `updateEntryId`, or empty (a new entry).
vault::VaultEntry entry_from_save_request_merging(const SaveLoginRequest& request, const vault::VaultEntry* existing,
                                                  std::string_view now);

// Loads the entry named by the trimmed `updateEntryId` (one that does not
// load counts as none), merges the request into it and saves the result
// under that same trimmed id, so that an id with surrounding white space
// never makes a second copy of the entry. Returns the entry as stored.
Result<vault::VaultEntry> save_login(storage::Database& db, const vault::VaultKey& key,
                                     const SaveLoginRequest& request, std::string_view now);

}  // namespace login_autofill
