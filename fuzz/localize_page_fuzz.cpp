// Page translation: the single-pass localiser against the plain sequence of
// whole-document replacements that defines it, with the built-in tables.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "i18n/languages.h"
#include "i18n/localize_reference.h"
#include "i18n/localizer.h"
#include "i18n/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the language: a translation, English, or an odd code.
  static constexpr std::array<std::string_view, 5> kOdd{"en", "xx", "DE", "pt-br", ""};
  const std::size_t pick = data[0] % (i18n::kTranslationCodes.size() + kOdd.size());
  const std::string_view lang = pick < i18n::kTranslationCodes.size()
                                    ? i18n::kTranslationCodes[pick]
                                    : kOdd[pick - i18n::kTranslationCodes.size()];
  const std::string_view html(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string got = i18n::localize_page(html, lang);
  const std::string want =
      i18n::reference_localize_page(html, lang, i18n::page_text_table(), i18n::menu_label_table());
  FUZZ_CHECK(got == want, "the localiser and the reference disagree");
  return 0;
}
