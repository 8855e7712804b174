/*
 * Reads a translation table from tab-separated text. parse first rejects carriage returns and a
 * missing final line feed, then walks the text line by line: the first line goes to check_header,
 * and every later line goes to parse_row, which splits it with split_cells. Rows are kept in file
 * order in rows_. first_row_ maps each key to the index of its first row, and find uses that map.
 */
#include "i18n/translation_table.h"

#include <string>

namespace i18n {
namespace {

// Splits one line into its tab-separated cells.
std::vector<std::string_view> split_cells(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  // An empty line or a line without tabs yields one cell, and n tabs yield n + 1 cells with empty
  // ones kept, so "a\t\tb" gives a, an empty cell and b.
  while (true) {
    const std::size_t tab = line.find('\t', start);
    // When no tab is left, npos - start still reaches past the end, so substr takes the rest of
    // the line.
    cells.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) return cells;
    start = tab + 1;
  }
}

Result<void> check_header(std::string_view line) {
  const std::vector<std::string_view> cells = split_cells(line);
  bool same = cells.size() == kTranslationCount + 1 && cells[0] == "key";
  for (std::size_t i = 0; same && i < kTranslationCount; ++i) {
    same = cells[i + 1] == kTranslationCodes[i];
  }
  if (!same) return fail("translation table: header must be key and the translation codes");
  return {};
}

Result<TranslationRow> parse_row(std::string_view line, std::size_t line_number) {
  const std::vector<std::string_view> cells = split_cells(line);
  if (cells.size() != kTranslationCount + 1) {
    return fail("translation table: line " + std::to_string(line_number) + " has " +
                std::to_string(cells.size()) + " cells instead of " +
                std::to_string(kTranslationCount + 1));
  }
  TranslationRow row;
  row.key = cells[0];
  for (std::size_t i = 0; i < kTranslationCount; ++i) row.cells[i] = cells[i + 1];
  return row;
}

}  // namespace

Result<TranslationTable> TranslationTable::parse(std::string_view tsv) {
  if (tsv.find('\r') != std::string_view::npos) {
    return fail("translation table: carriage return found; lines must end with a line feed only");
  }
  if (tsv.empty() || tsv.back() != '\n') {
    return fail("translation table: the last line must end with a line feed");
  }
  TranslationTable table;
  std::size_t line_number = 0;
  for (std::size_t start = 0; start < tsv.size();) {
    // The final line feed checked above means end is never npos here.
    const std::size_t end = tsv.find('\n', start);
    const std::string_view line = tsv.substr(start, end - start);
    start = end + 1;
    if (++line_number == 1) {
      if (auto header = check_header(line); !header) return fail(std::move(header).error());
      continue;
    }
    auto row = parse_row(line, line_number);
    if (!row) return fail(std::move(row).error());
    // try_emplace leaves an existing key alone, so a repeated key keeps pointing at its first row;
    // the index is read before push_back grows rows_.
    table.first_row_.try_emplace(row->key, table.rows_.size());
    table.rows_.push_back(std::move(*row));
  }
  return table;
}

const TranslationRow* TranslationTable::find(std::string_view key) const {
  const auto it = first_row_.find(key);
  return it == first_row_.end() ? nullptr : &rows_[it->second];
}

}  // namespace i18n
