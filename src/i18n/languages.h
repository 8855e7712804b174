// The interface languages the browser offers, and the order of the
// translation columns in every translation table.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace i18n {

struct InterfaceLanguage {
  std::string_view code;  // the value stored in `app_language`
  std::string_view flag;  // a flag emoji
  std::string_view name;  // the language's own name for itself
};

// Every language the configuration page offers, in the order it lists them.
// English comes first: it is the language the pages are written in.
inline constexpr std::array<InterfaceLanguage, 19> kInterfaceLanguages{{
    {"en", "\U0001F1EC\U0001F1E7", "English"},
    {"es", "\U0001F1EA\U0001F1F8", "Español"},
    {"fr", "\U0001F1EB\U0001F1F7", "Français"},
    {"de", "\U0001F1E9\U0001F1EA", "Deutsch"},
    {"it", "\U0001F1EE\U0001F1F9", "Italiano"},
    {"pt-BR", "\U0001F1E7\U0001F1F7", "Português (Brasil)"},
    {"ja", "\U0001F1EF\U0001F1F5", "日本語"},
    {"ko", "\U0001F1F0\U0001F1F7", "한국어"},
    {"zh-CN", "\U0001F1E8\U0001F1F3", "简体中文"},
    {"zh-TW", "\U0001F1F9\U0001F1FC", "繁體中文"},
    {"ru", "\U0001F1F7\U0001F1FA", "Русский"},
    {"ar", "\U0001F1F8\U0001F1E6", "العربية"},
    {"hi", "\U0001F1EE\U0001F1F3", "हिन्दी"},
    {"nl", "\U0001F1F3\U0001F1F1", "Nederlands"},
    {"pl", "\U0001F1F5\U0001F1F1", "Polski"},
    {"tr", "\U0001F1F9\U0001F1F7", "Türkçe"},
    {"th", "\U0001F1F9\U0001F1ED", "ไทย"},
    {"id", "\U0001F1EE\U0001F1E9", "Bahasa Indonesia"},
    {"vi", "\U0001F1FB\U0001F1F3", "Tiếng Việt"},
}};

inline constexpr std::size_t kTranslationCount = kInterfaceLanguages.size() - 1;

// The languages pages are translated into, in the column order of the
// translation tables: every interface language except English.
inline constexpr std::array<std::string_view, kTranslationCount> kTranslationCodes{
    "es", "fr", "de", "it", "pt-BR", "ja", "ko", "zh-CN", "zh-TW",
    "ru", "ar", "hi", "nl", "pl",    "tr", "th", "id",    "vi"};

// Every language but English is a translation column, in list order.
constexpr bool translation_codes_follow_english() {
  if (kInterfaceLanguages[0].code != "en") return false;
  for (std::size_t i = 0; i < kTranslationCodes.size(); ++i) {
    if (kInterfaceLanguages[i + 1].code != kTranslationCodes[i]) return false;
  }
  return true;
}
static_assert(translation_codes_follow_english());

// The translation column of `code`, matched exactly (case-sensitive, no
// trimming); nullopt for "en" and for every unknown code.
constexpr std::optional<std::size_t> translation_column(std::string_view code) {
  for (std::size_t i = 0; i < kTranslationCodes.size(); ++i) {
    if (kTranslationCodes[i] == code) return i;
  }
  return std::nullopt;
}

}  // namespace i18n
