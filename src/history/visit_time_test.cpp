#include "history/visit_time.h"

#include <gtest/gtest.h>

#include "history/test_profile.h"

namespace history {
namespace {

using namespace std::chrono_literals;

TEST(VisitTimeTest, BoundsAreWholeSecondTextsInOurForm) {
  const auto bounds = cut_off_bounds(merge_window_start(testing::at(30min + 1s + 999ms)));
  ASSERT_TRUE(bounds);
  EXPECT_EQ(bounds->cut, "2026-03-10T12:29:16+00:00");
  EXPECT_EQ(bounds->slack_before, "2026-03-09T21:29:16+00:00");
  EXPECT_EQ(bounds->slack_after, "2026-03-11T03:29:16+00:00");
  EXPECT_EQ(bounds->day_before, "2026-03-09");
  EXPECT_EQ(bounds->day_before_t, "2026-03-09T");
}

TEST(VisitTimeTest, RetentionCutOffOutsideSqliteRangeIsNone) {
  EXPECT_TRUE(retention_cut_off(testing::fixed_now(), 365));
  EXPECT_TRUE(retention_cut_off(testing::fixed_now(), 700'000));  // year 0110, before any nanosecond clock
  EXPECT_FALSE(retention_cut_off(testing::fixed_now(), 800'000));
  EXPECT_FALSE(retention_cut_off(testing::fixed_now(), INT64_MAX));
}

// The own-form condition decides which rows are compared as text; a text it
// accepts must order like its instant.
TEST(VisitTimeTest, OwnFormConditionAcceptsOnlyOrderPreservingTexts) {
  struct Case {
    const char* text;
    bool own;
  };
  const Case kCases[] = {
      {"2026-03-10T12:00:00+00:00", true},
      {"2026-03-10T12:00:00.5+00:00", true},
      {"2026-03-10T12:00:00.123456789+00:00", true},
      {"2026-03-10 12:00:00", false},
      {"2026-03-10T12:00:00Z", false},
      {"2026-03-10T12:00:00+05:30", false},
      {"2026-03-10T12:00:00 +00:00", false},
      {"2026-03-10T12:00+00:00", false},
      {"2026-03-10T12:00:00.+00:00", false},
      {"2026-03-10T12:00:00.5x+00:00", false},
      {"2026-03-10", false},
      {"", false},
  };
  testing::TestProfile profile;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    auto stmt = profile.db().prepare("SELECT " + std::string(own_form_condition()) + " FROM (SELECT ?1 AS visited_at)");
    ASSERT_TRUE(stmt);
    stmt->bind(1, std::string_view(c.text));
    ASSERT_TRUE(*stmt->step());
    EXPECT_EQ(stmt->integer(0) == 1, c.own);
  }
}

}  // namespace
}  // namespace history
