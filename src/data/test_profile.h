// A freshly migrated profile database in a temporary directory, for the unit
// tests of the data module.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "storage/database.h"
#include "storage/test_support.h"

namespace data::testing {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = storage::Database::open(dir_.path() / "orvanta.db");
    ASSERT_TRUE(opened) << opened.error();
    db_.emplace(std::move(*opened));
  }

  storage::Database& db() { return *db_; }

  // Runs a script that must succeed.
  void sql(const std::string& script) { ASSERT_TRUE(db().exec(script)) << script; }

  // The first column of the first row of `query` ("<none>" when no row).
  std::string text(const std::string& query) { return storage::testing::query_text(db(), query); }

  // The id of the workspace a new profile starts with.
  std::string first_workspace() { return text("SELECT id FROM workspaces WHERE window_id = 'main'"); }

 private:
  storage::testing::TempDir dir_;
  std::optional<storage::Database> db_;
};

}  // namespace data::testing
