/*
 * Checks that a failure passed up through Result keeps both its text and its ErrorKind, and that
 * prefixing text to an error gives a plain kOther error.
 */
#include "base/result.h"

#include <gtest/gtest.h>

namespace {

// Always fails, so pass_on sees a failed Result<int> carrying the given error.
Result<int> lookup(Error error) { return fail(std::move(error)); }

// Passes a failure on unchanged, as callers do.
Result<void> pass_on(Error error) {
  auto found = lookup(std::move(error));
  // Moving the error out of found hands the same Error to the Result<void>, and the test checks
  // that its kind comes through too.
  if (!found) return fail(std::move(found).error());
  return {};
}

TEST(ResultTest, ErrorsKeepTheirTextAndKindWhenPassedOn) {
  struct Case {
    Error error;
    ErrorKind kind;
  };
  const Case kCases[] = {
      {"plain text", ErrorKind::kOther},
      {std::string("built text"), ErrorKind::kOther},
      {Error::not_found("Query returned no rows"), ErrorKind::kNotFound},
      {Error::locked("Vault is locked"), ErrorKind::kLocked},
      {Error::invalid_input("missing required argument `id`"), ErrorKind::kInvalidInput},
      {Error::storage("database is locked"), ErrorKind::kStorage},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.error);
    auto r = pass_on(c.error);
    ASSERT_FALSE(r);
    // The cast compares the text alone, so a wrong kind is reported by the next check, not this
    // one.
    EXPECT_EQ(r.error(), static_cast<const std::string&>(c.error));
    EXPECT_EQ(r.error().kind(), c.kind);
  }
}

// Context added to an error makes a new text, of no particular kind.
TEST(ResultTest, AddedContextIsPlainText) {
  auto r = pass_on("context: " + Error::not_found("missing"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "context: missing");
  EXPECT_EQ(r.error().kind(), ErrorKind::kOther);
}

}  // namespace
