// Filling a stored login into a page's form: which vault field goes into
// which form field, and the script that does it.
#pragma once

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

// Assigns the entry's fields to the form's fields. Without form fields, a
// user-name and a password field with empty ids and names stand in. Hidden,
// submit, button, image and reset inputs never get a value. Only the entry's
// first secret field is used; it goes to the best-scoring field whose type
// is exactly "password" (the last one on a tie). Every other vault field, in
// order, takes the best-scoring unused other field (the first one on a tie),
// whatever the score; vault fields left over are skipped. Fails with "No
// matching form fields on this page" when nothing was assigned.
Result<std::vector<FillAssignment>> assign_fields(const vault::VaultEntry& entry,
                                                  std::span<const LoginFormField> form_fields);

// The assignments as a compact JSON array (members id, name, value,
// fieldType) that can stand in a script or an inline <script> element: `<`,
// `>`, `&`, U+2028 and U+2029 are written as \u escapes, so no stored text
// can end the array, the string or the element.
Result<std::string> assignments_literal(std::span<const FillAssignment> assignments);

// assign_fields, then the fill script with the assignments inserted.
Result<std::string> apply_fill(const vault::VaultEntry& entry, std::span<const LoginFormField> form_fields);

}  // namespace login_autofill
