/*
 * Each side is prepared once. A form field becomes a bounded, lower-cased hint made of its label,
 * name and id, plus a set of words. A vault field becomes a bounded, lower-cased label plus its
 * list of words. field_match_score then adds a name part, from how label and hint agree, to a
 * secret part or an other part, chosen by the vault field's kind. The two-argument overload
 * prepares both sides on every call.
 */
#include "login_autofill/field_score.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace login_autofill {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Whether `part` occurs in `text`, in time linear in both: the two texts are
// page-controlled, and a plain search of "a…ab" in "a…a" is quadratic.
bool contains_linear(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  // Short patterns keep the plain search, whose cost is at most the pattern length, 8 here, per
  // byte of text.
  if (part.size() <= 8) return contains(text, part);
  const std::boyer_moore_searcher searcher(part.begin(), part.end());
  return std::search(text.begin(), text.end(), searcher) != text.end();
}

// The first kMaxComparedBytes of `text`, ending at a character boundary.
std::string_view bounded(std::string_view text) {
  if (text.size() <= kMaxComparedBytes) return text;
  // The byte at kMaxComparedBytes exists because the text is longer. Stepping back over UTF-8
  // continuation bytes (10xxxxxx) keeps a character from being split: a two-byte character at
  // bytes 1023 and 1024 is dropped whole, and 1023 bytes remain.
  std::size_t end = kMaxComparedBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

bool is_alphanumeric(UChar32 c) {
  // Alphabetic characters and decimal digit, letter and other numbers all count.
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(c);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// The maximal runs of letters and numbers of `text` after full Unicode
// lower-casing, as UTF-8, handed to `take` one by one.
void for_each_word(std::string_view text, const std::function<void(std::string)>& take) {
  icu::UnicodeString lowered =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // Root-locale lowering is full Unicode lower-casing, unlike the ASCII lowering before it, so É
  // and é give the same word.
  lowered.toLower(icu::Locale::getRoot());
  int32_t start = -1;
  const auto flush = [&](int32_t end) {
    if (start < 0) return;
    std::string utf8;
    lowered.tempSubStringBetween(start, end).toUTF8String(utf8);
    take(std::move(utf8));
    start = -1;
  };
  for (int32_t i = 0; i < lowered.length();) {
    const UChar32 c = lowered.char32At(i);
    if (is_alphanumeric(c)) {
      if (start < 0) start = i;
    } else {
      flush(i);
    }
    // Indices count UTF-16 units, so a supplementary character advances by two and runs start and
    // end on code-point boundaries.
    i += U16_LENGTH(c);
  }
  flush(lowered.length());
}

int name_part(const ScoredField& field, const ScoredTarget& target) {
  // A blank label is a substring of every hint, so it earns nothing here, word matches included.
  if (field.blank_label) return 0;
  int score = 0;
  if (target.hint == field.label) {
    score = 150;
  } else if (contains_linear(target.hint, field.label) || contains_linear(field.label, target.hint)) {
    score = 80;
  }
  for (const std::string& word : field.words) {
    // A label word counts as often as it repeats: "user user" against the hint words {user} gives
    // 50.
    if (target.words.contains(word)) score += 25;
  }
  return score;
}

int secret_part(const ScoredTarget& t) {
  int score = 0;
  if (t.type == "password") score += 240;
  if (contains(t.ac, "current-password") || contains(t.ac, "new-password")) score += 80;
  if (contains(t.hint, "password") || contains(t.hint, "passcode") || contains(t.hint, "pin")) score += 30;
  return score;
}

int other_part(vault::FieldKind kind, const ScoredTarget& t) {
  int score = 0;
  if (t.type == "password") score -= 200;
  if (kind == vault::FieldKind::kEmail && (t.type == "email" || contains(t.ac, "email") || contains(t.hint, "email"))) score += 170;
  if (contains(t.ac, "username") || contains(t.hint, "username") || contains(t.hint, "user id")) score += 120;
  if (contains(t.hint, "login") || contains(t.hint, "account") || contains(t.hint, "member")) score += 45;
  return score;
}

}  // namespace

ScoredTarget prepare_target(const LoginFormField& target) {
  ScoredTarget t;
  t.type = base::ascii_lowercase(target.type);
  t.ac = base::ascii_lowercase(target.autocomplete);
  std::string hint = target.label;
  hint.append(" ").append(target.name).append(" ").append(target.id);
  // The joined hint is bounded before lowering, so label, name and id share the 1024-byte limit,
  // and a long label can push the name and id out.
  t.hint = base::ascii_lowercase(bounded(hint));
  for_each_word(t.hint, [&](std::string word) { ++t.words[std::move(word)]; });
  return t;
}

ScoredField prepare_field(const vault::VaultField& field) {
  ScoredField f;
  f.kind = vault::field_kind(base::ascii_lowercase(field.kind));
  f.label = base::ascii_lowercase(bounded(field.label));
  // Blank means nothing is left after trimming Unicode whitespace.
  f.blank_label = base::trim_unicode_whitespace(f.label).empty();
  for_each_word(f.label, [&](std::string word) { f.words.push_back(std::move(word)); });
  return f;
}

int field_match_score(const ScoredField& field, const ScoredTarget& target) {
  const bool secret = field.kind == vault::FieldKind::kSecret;
  // For example, the label "Username" against the hint "email or username login user" with
  // autocomplete username scores 80 (contains) + 25 (word) + 120 (username) + 45 (login) = 270.
  return name_part(field, target) + (secret ? secret_part(target) : other_part(field.kind, target));
}

int field_match_score(const vault::VaultField& field, const LoginFormField& target) {
  return field_match_score(prepare_field(field), prepare_target(target));
}

}  // namespace login_autofill
