/*
 * Maps field kinds to and from their texts through one four-entry table; lookups compare exactly,
 * an unknown text falls back to kText, and is_secret goes through the same lookup.
 */
#include "vault/field_kind.h"

#include <array>
#include <utility>

namespace vault {
namespace {

constexpr std::array<std::pair<FieldKind, std::string_view>, 4> kTexts{{
    {FieldKind::kText, "text"},
    {FieldKind::kSecret, "secret"},
    {FieldKind::kEmail, "email"},
    {FieldKind::kUrl, "url"},
}};

}  // namespace

FieldKind field_kind(std::string_view text) {
  for (const auto& [kind, name] : kTexts) {
    if (name == text) return kind;
  }
  return FieldKind::kText;
}

std::string_view field_kind_text(FieldKind kind) {
  for (const auto& [k, name] : kTexts) {
    if (k == kind) return name;
  }
  return "text";
}

bool is_secret(const VaultField& field) { return field_kind(field.kind) == FieldKind::kSecret; }

}  // namespace vault
