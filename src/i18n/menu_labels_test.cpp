/*
 * Checks that ml takes only the first row for a key and returns the label unchanged in these
 * cases: an empty cell, an unknown label, a difference in case or spacing, en, an upper-case code,
 * an unknown code or an empty code.
 */
#include "i18n/menu_labels.h"

#include <gtest/gtest.h>

#include "i18n/test_tables.h"

namespace {

TEST(MlTest, LooksUpTheFirstRowAndFallsBackToTheLabel) {
  const i18n::TranslationTable menu =
      i18n::make_test_table({{"File", {{"de", "Datei"}, {"es", "Archivo"}}},
                             {"File", {{"de", "Akte"}, {"fr", "Fichier"}}},
                             {"View", {{"de", "Ansicht"}}}},
                            /*missing_cells_empty=*/true);
  struct Case {
    std::string_view lang, text, want;
  };
  const Case cases[] = {
      {"de", "File", "Datei"},    {"es", "File", "Archivo"},
      {"fr", "File", "File"},  // the first row's cell is empty; a later row does not count
      {"it", "View", "View"},  // empty cell
      {"de", "Window", "Window"}, {"de", "file", "file"},
      {"de", "File ", "File "},   {"en", "File", "File"},
      {"DE", "File", "File"},     {"xx", "View", "View"},
      {"", "View", "View"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + std::string(c.text));
    EXPECT_EQ(i18n::ml(menu, c.lang, c.text), c.want);
  }
}

}  // namespace
