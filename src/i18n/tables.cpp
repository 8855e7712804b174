#include "i18n/tables.h"

#include "i18n_tables.h"

namespace i18n {
namespace {

// An embedded table that does not parse leaves the pages in English rather
// than stopping the service; the table tests reject such a table long before
// it could ship.
TranslationTable parse_or_empty(std::string_view tsv) {
  auto table = TranslationTable::parse(tsv);
  return table ? std::move(*table) : TranslationTable{};
}

}  // namespace

const TranslationTable& page_text_table() {
  static const TranslationTable table = parse_or_empty(tables::page_text_tsv());
  return table;
}

const TranslationTable& menu_label_table() {
  static const TranslationTable table = parse_or_empty(tables::menu_labels_tsv());
  return table;
}

}  // namespace i18n
