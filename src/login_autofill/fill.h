// Filling a stored login into a page's form: which vault field goes into
// which form field, and the script that does it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "login_autofill/form_field.h"
#include "vault/entry.h"

namespace login_autofill {

// One value for one form field, as the fill script receives it.
struct FillAssignment {
  std::string id;          // the target field's id
  std::string name;        // the target field's name
  std::string value;       // the vault field's value
  std::string field_type;  // the target field's type ("fieldType" in the script)

  bool operator==(const FillAssignment&) const = default;
};

// The form the page reported, when the shell names it: the script then fills
// that form only. Without it, the form holding the assigned fields is used.
struct ReportedForm {
  std::optional<std::string> form_id;
  std::optional<std::string> action;
};

// At most this many form fields of each kind (password, other) and this many
// vault fields besides the first secret one take part in a fill: a login form
// has a handful, and every further one costs a comparison with each other.
inline constexpr std::size_t kMaxFillTargets = 128;
inline constexpr std::size_t kMaxFillFields = 64;

// Assigns the entry's fields to the form's fields. Without form fields, a
// user-name and a password field with empty ids and names stand in. Hidden,
// submit, button, image, reset, checkbox and radio inputs never get a value,
// and vault fields whose value is blank are never assigned.
//
// Password fields: a sign-up form (password fields none of which holds the
// current password, with two or more of them or one marked for a new
// password) gets nothing at all. Otherwise only the entry's first secret
// field is used; it goes to the best-scoring field whose type is exactly
// "password" (the last one on a tie), leaving out fields for a new password
// or its confirmation. Every other vault field, in order, takes the
// best-scoring unused other field (the first one on a tie) when that score is
// above zero; vault fields left over are skipped. Fails with "No matching form
// fields on this page" when nothing was assigned.
Result<std::vector<FillAssignment>> assign_fields(const vault::VaultEntry& entry,
                                                  std::span<const LoginFormField> form_fields);

// The assignments as a compact JSON array (members id, name, value,
// fieldType) that can stand in a script or an inline <script> element: `<`,
// `>`, `&`, U+2028 and U+2029 are written as \u escapes, so no stored text
// can end the array, the string or the element.
Result<std::string> assignments_literal(std::span<const FillAssignment> assignments);

// The hosts a fill of `entry` may happen on: its site address's and its
// related addresses' comparable hosts (normalize_host), without repeats.
std::vector<std::string> entry_hosts(const vault::VaultEntry& entry);

// assign_fields, then the fill script with the assignments, the entry's
// hosts and the reported form inserted. The script does nothing in a
// document whose host is not one of the entry's.
Result<std::string> apply_fill(const vault::VaultEntry& entry, std::span<const LoginFormField> form_fields,
                               const ReportedForm& form = {});

}  // namespace login_autofill
