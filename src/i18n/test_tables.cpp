/*
 * Builds a TranslationTable for tests by writing TSV text with a header of every translation code
 * and one line per row, then running that text through TranslationTable::parse, so tests exercise
 * the real reader.
 */
#include "i18n/test_tables.h"

namespace i18n {

TranslationTable make_test_table(const std::vector<TestRow>& rows, bool missing_cells_empty) {
  std::string tsv = "key";
  for (std::string_view code : kTranslationCodes) {
    tsv += '\t';
    tsv += code;
  }
  tsv += "\n";
  for (const TestRow& row : rows) {
    tsv += row.key;
    for (std::string_view code : kTranslationCodes) {
      std::string cell = missing_cells_empty ? "" : row.key;
      for (const auto& [c, text] : row.cells) {
        if (c == code) cell = text;
      }
      tsv += '\t';
      tsv += cell;
    }
    tsv += "\n";
  }
  auto table = TranslationTable::parse(tsv);
  return table ? std::move(*table) : TranslationTable{};
}

}  // namespace i18n
