/*
 * Checks that format_rfc3339 writes no fraction for a whole second and otherwise the fewest of 3,
 * 6 or 9 digits that hold it exactly.
 */
#include "base/time.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatRfc3339Test, WritesFewestFractionDigits) {
  using namespace std::chrono;
  const base::SystemTime second = sys_days{2024y / March / 5} + 7h + 8min + 9s;
  struct Case {
    nanoseconds extra;
    const char* want;
  };
  // 120ms needs only three digits and 1ns needs all nine.
  const Case cases[] = {
      {0ns, "2024-03-05T07:08:09+00:00"},
      {120ms, "2024-03-05T07:08:09.120+00:00"},
      {123456us, "2024-03-05T07:08:09.123456+00:00"},
      {1ns, "2024-03-05T07:08:09.000000001+00:00"},
      {999999999ns, "2024-03-05T07:08:09.999999999+00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(base::format_rfc3339(second + c.extra), c.want);
  }
}

}  // namespace
