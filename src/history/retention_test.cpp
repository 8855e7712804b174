/*
 * Checks the strict parsing of the retention setting, then apply_history_retention on TestProfile
 * databases seeded with visits. The expected results come from SQLite's own datetime comparison.
 */
#include "history/retention.h"

#include <gtest/gtest.h>

#include <vector>

#include "history/test_profile.h"

namespace history {
namespace {

using namespace std::chrono_literals;

// Leading zeros are accepted ("0030" gives 30), as is INT64_MAX; one more than that gives the
// default.
TEST(ParseRetentionDaysTest, AcceptsOnlyPositiveDecimalIntegers) {
  struct Case {
    std::optional<std::string_view> value;
    std::int64_t want;
  };
  const Case kCases[] = {
      {"30", 30},       {"+30", 30},  {"0", 365},      {"-5", 365},  {" 30", 365},
      {"30 ", 365},     {"abc", 365}, {"", 365},       {"+", 365},   {"3e2", 365},
      {std::nullopt, 365}, {"9223372036854775807", INT64_MAX}, {"9223372036854775808", 365},
      {"0030", 30},
  };
  for (const Case& c : kCases) {
    // value_or turns an absent value into the label "<absent>" for the trace.
    SCOPED_TRACE(c.value.value_or("<absent>"));
    EXPECT_EQ(parse_retention_days(c.value), c.want);
  }
}

// Visit times in many forms around the cut-off of 30 days before the fixed
// now (2026-02-08T12:00:00Z); some of them sort on the other side of the
// cut-off text than their instant lies.
const std::vector<std::string> kTimesAroundCutOff = {
    "2026-02-08T12:00:00+00:00",           "2026-02-08T11:59:59.999999999+00:00",
    "2026-02-08T12:00:00.000000001+00:00", "2026-02-08T11:59:59+00:00",
    "2026-02-08 11:59:59",                 "2026-02-08 12:00:01",
    "2026-02-08T20:00:00+09:00",           "2026-02-08T12:30:00+00:30",
    "2026-02-08T06:00:00-07:00",           "2026-02-08T11:00:00Z",
    "2026-02-08T12:00:00Z",                "2026-02-08",
    "2026-02-09",                          "2026-02-09T02:58:00+14:59",
    "2026-02-09T02:59:59+14:59",           "2026-02-07T23:00:00-14:00",
    "2026-02-08T12:00",                    "2026-02-08T12:00:00.5",
    "garbage",                             "",
    "2025-01-01T00:00:00+00:00",           "2026-03-10T11:00:00+00:00",
    "2026-03-10 11:00:00",                 "2024-06-01T10:00:00.123+00:00",
};

// The expected survivors are computed by SQLite itself. They are rows whose datetime() is not
// before the cut-off, plus rows datetime() cannot read, such as "garbage" and the empty text,
// which are always kept.
TEST(ApplyHistoryRetentionTest, DeletesExactlyTheRowsOlderThanTheCutOff) {
  testing::TestProfile profile;
  profile.exec("UPDATE settings SET value = '30' WHERE key = 'history_retention_days'");
  for (const auto& t : kTimesAroundCutOff) profile.add_visit("https://example.com/" + t, t);
  // What comparing both sides as points in time keeps.
  const std::string want_kept = profile.query(
      "SELECT group_concat(visited_at, '|') FROM (SELECT visited_at FROM browsing_history "
      "WHERE NOT (datetime(visited_at) < datetime('2026-03-10 12:00:00', '-30 days')) "
      "OR datetime(visited_at) IS NULL ORDER BY visited_at)");
  // The extra 500ms must not shift the cut-off, because now is truncated to whole seconds. The
  // rows a fraction of a second either side of the cut-off would expose any shift.
  ASSERT_TRUE(apply_history_retention(profile.db(), testing::fixed_now() + 500ms));
  EXPECT_EQ(profile.query("SELECT group_concat(visited_at, '|') FROM (SELECT visited_at FROM browsing_history "
                          "ORDER BY visited_at)"),
            want_kept);
}

// With rows 10, 40 and 400 days old, 30 days leaves 1 and the default of 365 leaves 2. Only an
// auto_clear of exactly "0" leaves all 3. "99999999999" days leaves 3 as well, because the cut-off
// then has no datetime.
TEST(ApplyHistoryRetentionTest, FollowsTheSettings) {
  struct Case {
    const char* auto_clear;  // nullptr: no row
    const char* days;        // nullptr: no row
    std::int64_t want_left;
  };
  // Rows 10, 40 and 400 days old.
  const Case kCases[] = {
      {"1", "30", 1},       {"1", "+30", 1},  {"1", "0", 2},      {"1", "-5", 2},
      {"1", " 30", 2},      {"1", "abc", 2},  {"1", nullptr, 2},  {"0", "30", 3},
      {"false", "30", 1},   {"", "30", 1},    {nullptr, "30", 1}, {"1", "99999999999", 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << (c.auto_clear ? c.auto_clear : "<none>") << " / "
                                      << (c.days ? c.days : "<none>"));
    testing::TestProfile profile;
    // Both settings are removed first, so that a nullptr case really tests an absent row.
    profile.exec("DELETE FROM settings WHERE key IN ('history_auto_clear_enabled', 'history_retention_days')");
    if (c.auto_clear) {
      profile.exec(std::string("INSERT INTO settings VALUES ('history_auto_clear_enabled', '") + c.auto_clear + "')");
    }
    if (c.days) profile.exec(std::string("INSERT INTO settings VALUES ('history_retention_days', '") + c.days + "')");
    profile.add_visit("https://a.example/", "2026-02-28T12:00:00+00:00");
    profile.add_visit("https://b.example/", "2026-01-29T12:00:00+00:00");
    profile.add_visit("https://c.example/", "2025-02-03T12:00:00+00:00");
    ASSERT_TRUE(apply_history_retention(profile.db(), testing::fixed_now()));
    EXPECT_EQ(profile.visit_count(), c.want_left);
  }
}

}  // namespace
}  // namespace history
