// The kinds of vault fields, and the one mapping between a kind and its text
// in stored entries and on the wire.
#pragma once

#include <string_view>

#include "vault/entry.h"

namespace vault {

// What a field holds. Entries keep the kind as its text (VaultField::kind),
// exactly as written: a text that names no kind reads as kText, but is
// stored and sent unchanged.
enum class FieldKind { kText, kSecret, kEmail, kUrl };

// The kind `text` names, compared exactly ("Secret" names none: kText).
FieldKind field_kind(std::string_view text);

// The text of `kind`: "text", "secret", "email" or "url".
std::string_view field_kind_text(FieldKind kind);

// Whether `field` holds a password: its kind text is exactly "secret".
bool is_secret(const VaultField& field);

}  // namespace vault
