// A translation table: one English text per row with its translation into
// each of the translation languages, read from tab-separated text.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "i18n/languages.h"
#include "i18n/string_map.h"

namespace i18n {

struct TranslationRow {
  std::string key;                                   // the English text
  std::array<std::string, kTranslationCount> cells;  // in kTranslationCodes order
};

class TranslationTable {
 public:
  TranslationTable() = default;

  // Reads a table whose first line is "key" followed by the translation
  // codes in column order, and whose other lines are one row each: the key
  // and one cell per code. Cells are separated by a tab; every line, the last
  // included, ends with a line feed. Fails on a different header, a row with
  // a different number of cells (naming its line), a carriage return, or a
  // missing final line feed.
  // Empty cells and repeated keys are accepted here (lookups skip empty cells
  // and use the first row of a key); the table tests forbid both.
  [[nodiscard]] static Result<TranslationTable> parse(std::string_view tsv);

  const std::vector<TranslationRow>& rows() const { return rows_; }

  // The first row whose key equals `key` byte for byte, or nullptr.
  const TranslationRow* find(std::string_view key) const;

 private:
  std::vector<TranslationRow> rows_;
  StringMap<std::size_t> first_row_;
};

}  // namespace i18n
