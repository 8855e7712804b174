// How well a vault field suits a form field: the higher the score, the more
// likely the form field is the place for the vault field's value.
#pragma once

#include "login_autofill/form_field.h"
#include "vault/entry.h"

namespace login_autofill {

// The score of putting `field` into `target`. The target's hint is its label,
// name and id joined by spaces. Name part (only for a label that is not
// blank): 150 when the hint equals the label, else 80 when either contains the
// other, plus 25 for every word of the label found among the hint's words
// (words: runs of Unicode letters and numbers after full lower-casing).
// Secret fields: +240 for a password input, +80 for a current-/new-password
// autocomplete, +30 for a hint naming a password, passcode or pin. Other
// fields: -200 for a password input; email fields +170 for an email input,
// autocomplete or hint; +120 for "username" in the autocomplete or hint or
// "user id" in the hint; +45 for "login", "account" or "member" in the hint.
// All other comparisons are ASCII case-insensitive substring tests.
int field_match_score(const vault::VaultField& field, const LoginFormField& target);

}  // namespace login_autofill
