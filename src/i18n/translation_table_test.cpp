/*
 * Tests TranslationTable::parse and find on hand-built TSV text: the order of rows and cells,
 * byte-exact lookups, repeated keys and empty cells, and a list of malformed inputs that must each
 * fail.
 */
#include "i18n/translation_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Must list the codes in kTranslationCodes order, since parse rejects any other header; its 18
// codes match the 18 cells that row writes.
const std::string kHeader =
    "key\tes\tfr\tde\tit\tpt-BR\tja\tko\tzh-CN\tzh-TW\tru\tar\thi\tnl\tpl\ttr\tth\tid\tvi\n";

// A row whose cells are `prefix` followed by the column number.
std::string row(const std::string& key, const std::string& prefix) {
  std::string line = key;
  for (int i = 0; i < 18; ++i) line += "\t" + prefix + std::to_string(i);
  return line + "\n";
}

TEST(TranslationTableTest, ReadsRowsInOrderWithCellsInColumnOrder) {
  auto table =
      i18n::TranslationTable::parse(kHeader + row("Open", "o") + row("Save &amp; close", "s"));
  ASSERT_TRUE(table) << table.error();
  ASSERT_EQ(table->rows().size(), 2u);
  EXPECT_EQ(table->rows()[1].key, "Save &amp; close");
  EXPECT_EQ(table->rows()[1].cells[0], "s0");
  EXPECT_EQ(table->rows()[1].cells[17], "s17");
  ASSERT_NE(table->find("Open"), nullptr);
  EXPECT_EQ(table->find("Open")->cells[2], "o2");
  // Lookups compare bytes, so a different case or a trailing space finds nothing.
  EXPECT_EQ(table->find("open"), nullptr);
  EXPECT_EQ(table->find("Open "), nullptr);
}

TEST(TranslationTableTest, FindsTheFirstOfRepeatedKeysAndKeepsEmptyCells) {
  std::string second = row("Open", "b");
  // Removing "b3" leaves cell 3 of the second row empty while its cell count stays the same.
  second.replace(second.find("b3"), 2, "");
  auto table = i18n::TranslationTable::parse(kHeader + row("Open", "a") + second);
  ASSERT_TRUE(table) << table.error();
  EXPECT_EQ(table->find("Open")->cells[0], "a0");
  EXPECT_EQ(table->rows()[1].cells[3], "");
}

TEST(TranslationTableTest, RejectsMalformedText) {
  struct Case {
    const char* what;
    std::string tsv;
  };
  std::string columns_swapped = kHeader;
  columns_swapped.replace(columns_swapped.find("es\tfr"), 5, "fr\tes");
  std::string short_row = row("Open", "o");
  short_row.erase(short_row.rfind('\t'));
  short_row += "\n";
  std::string crlf = row("Open", "o");
  crlf.insert(crlf.size() - 1, "\r");
  std::string no_final_newline = kHeader + row("Open", "o");
  no_final_newline.pop_back();
  // Each case breaks one rule of parse: the extra-cell row puts "Open\t" in front of a full row
  // keyed "x", and the blank line is read as a row with a single empty cell.
  const Case cases[] = {
      {"empty", ""},
      {"columns out of order", columns_swapped + row("Open", "o")},
      {"row with a missing cell", kHeader + short_row},
      {"row with an extra cell", kHeader + "Open\t" + row("x", "o")},
      {"blank line", kHeader + "\n" + row("Open", "o")},
      {"carriage return", kHeader + crlf},
      {"no final line feed", no_final_newline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(i18n::TranslationTable::parse(c.tsv));
  }
}

}  // namespace
