// The translation tables built into the service: the texts of the internal
// pages and the labels of the browser's menus.
#pragma once

#include <array>
#include <string_view>

#include "i18n/translation_table.h"

namespace i18n {

// The page-text table (tables/page_text.tsv), parsed on first use. Both
// accessors are safe to call from any thread; the tables never change.
const TranslationTable& page_text_table();

// The menu-label table (tables/menu_labels.tsv), parsed on first use.
const TranslationTable& menu_label_table();

// Page texts that have no row in the page-text table and are translated
// through the menu table, in the order the localiser considers them.
inline constexpr std::array<std::string_view, 6> kMenuOnlyPageKeys{
    "Bookmarks", "History", "Configuration", "Language", "Network Tools", "Off"};

}  // namespace i18n
