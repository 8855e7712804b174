// Small translation tables for tests, written as code.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "i18n/translation_table.h"

namespace i18n {

struct TestRow {
  std::string key;
  std::vector<std::pair<std::string_view, std::string>> cells;  // code, text
};

// A table with `rows` in order. A cell a row does not name holds the key
// itself, or stays empty when `missing_cells_empty`.
TranslationTable make_test_table(const std::vector<TestRow>& rows,
                                 bool missing_cells_empty = false);

}  // namespace i18n
