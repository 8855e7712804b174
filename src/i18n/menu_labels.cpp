/*
 * Looks up a menu label by exact key in a translation table and returns the label itself when the
 * language has no column or the first matching row's cell is empty. The two-argument form uses the
 * built-in menu table.
 */
#include "i18n/menu_labels.h"

#include "i18n/tables.h"

namespace i18n {

std::string ml(const TranslationTable& menu, std::string_view lang, std::string_view text) {
  const auto column = translation_column(lang);
  if (!column) return std::string(text);
  const TranslationRow* row = menu.find(text);
  if (row == nullptr || row->cells[*column].empty()) return std::string(text);
  return row->cells[*column];
}

std::string ml(std::string_view lang, std::string_view text) {
  return ml(menu_label_table(), lang, text);
}

}  // namespace i18n
