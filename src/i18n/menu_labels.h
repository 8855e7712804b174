// Translation of menu labels.
#pragma once

#include <string>
#include <string_view>

#include "i18n/translation_table.h"

namespace i18n {

// The menu label `text` in language `lang`: the cell of the first row of
// `menu` whose key is `text`, when `lang` is a translation code and that cell
// is not empty; `text` itself otherwise ("en", unknown codes, unknown labels).
std::string ml(const TranslationTable& menu, std::string_view lang, std::string_view text);

// The same, with the built-in menu table.
std::string ml(std::string_view lang, std::string_view text);

}  // namespace i18n
