// How well a vault field suits a form field: the higher the score, the more
// likely the form field is the place for the vault field's value.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "login_autofill/form_field.h"
#include "vault/entry.h"
#include "vault/field_kind.h"

namespace login_autofill {

// Labels, names and ids longer than this are compared by their first this
// many bytes (cut at a character boundary): no real label comes near it, and
// a page must not buy itself seconds of scoring with a megabyte of label.
inline constexpr std::size_t kMaxComparedBytes = 1024;

// A form field as the scoring reads it, prepared once per request.
struct ScoredTarget {
  std::string type;  // lower-cased
  std::string ac;    // the autocomplete attribute, lower-cased
  std::string hint;  // label, name and id joined by spaces, lower-cased, bounded
  std::unordered_map<std::string, int> words;  // the hint's words
};

// A vault field as the scoring reads it, prepared once per request.
struct ScoredField {
  vault::FieldKind kind;  // of the lower-cased kind text
  std::string label;  // lower-cased, bounded
  bool blank_label = true;
  std::vector<std::string> words;  // the label's words, repeats kept
};

ScoredTarget prepare_target(const LoginFormField& target);
ScoredField prepare_field(const vault::VaultField& field);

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
// All other comparisons are ASCII case-insensitive substring tests. The cost
// is linear in the two texts (bounded by kMaxComparedBytes).
int field_match_score(const ScoredField& field, const ScoredTarget& target);
int field_match_score(const vault::VaultField& field, const LoginFormField& target);

}  // namespace login_autofill
