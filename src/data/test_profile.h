// A freshly migrated profile database in a temporary directory, as a test
// fixture for the data module.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "storage/database.h"
#include "storage/test_support.h"

namespace data::testing {

class ProfileTest : public ::testing::Test {
 protected:
  storage::Database& db() { return profile_.db(); }

  // Runs a script that must succeed.
  void sql(const std::string& script) { profile_.exec(script); }

  // The first column of the first row of `query` ("<none>" when no row).
  std::string text(const std::string& query) { return profile_.query(query); }

  // The id of the workspace a new profile starts with.
  std::string first_workspace() { return text("SELECT id FROM workspaces WHERE window_id = 'main'"); }

 private:
  storage::testing::TestProfile profile_;
};

}  // namespace data::testing
