#include "login_autofill/field_score.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace login_autofill {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool is_alphanumeric(UChar32 c) {
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(c);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// The maximal runs of letters and numbers of `text` after full Unicode
// lower-casing, as UTF-8.
std::vector<std::string> words_of(std::string_view text) {
  icu::UnicodeString lowered =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  lowered.toLower(icu::Locale::getRoot());
  std::vector<std::string> words;
  icu::UnicodeString word;
  const auto flush = [&] {
    if (word.isEmpty()) return;
    std::string utf8;
    word.toUTF8String(utf8);
    words.push_back(std::move(utf8));
    word.remove();
  };
  for (int32_t i = 0; i < lowered.length();) {
    const UChar32 c = lowered.char32At(i);
    i += U16_LENGTH(c);
    if (is_alphanumeric(c)) {
      word.append(c);
    } else {
      flush();
    }
  }
  flush();
  return words;
}

int name_part(std::string_view label, std::string_view hint) {
  if (base::trim_unicode_whitespace(label).empty()) return 0;
  int score = 0;
  if (hint == label) {
    score = 150;
  } else if (contains(hint, label) || contains(label, hint)) {
    score = 80;
  }
  const std::vector<std::string> hint_words = words_of(hint);
  for (const std::string& word : words_of(label)) {
    if (std::ranges::find(hint_words, word) != hint_words.end()) score += 25;
  }
  return score;
}

int secret_part(std::string_view type, std::string_view ac, std::string_view hint) {
  int score = 0;
  if (type == "password") score += 240;
  if (contains(ac, "current-password") || contains(ac, "new-password")) score += 80;
  if (contains(hint, "password") || contains(hint, "passcode") || contains(hint, "pin")) score += 30;
  return score;
}

int other_part(std::string_view kind, std::string_view type, std::string_view ac, std::string_view hint) {
  int score = 0;
  if (type == "password") score -= 200;
  if (kind == "email" && (type == "email" || contains(ac, "email") || contains(hint, "email"))) score += 170;
  if (contains(ac, "username") || contains(hint, "username") || contains(hint, "user id")) score += 120;
  if (contains(hint, "login") || contains(hint, "account") || contains(hint, "member")) score += 45;
  return score;
}

}  // namespace

int field_match_score(const vault::VaultField& field, const LoginFormField& target) {
  const std::string kind = base::ascii_lowercase(field.kind);
  const std::string label = base::ascii_lowercase(field.label);
  const std::string type = base::ascii_lowercase(target.type);
  const std::string ac = base::ascii_lowercase(target.autocomplete);
  const std::string hint = base::ascii_lowercase(target.label + " " + target.name + " " + target.id);
  const int named = name_part(label, hint);
  return named + (kind == "secret" ? secret_part(type, ac, hint) : other_part(kind, type, ac, hint));
}

}  // namespace login_autofill
