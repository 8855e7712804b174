#include "internal_pages/slot_template.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace internal_pages {
namespace {

TEST(SlotTemplateTest, FillsKnownSlotsAndKeepsEverythingElse) {
  constexpr std::array<std::string_view, 2> kNames{"a", "b"};
  const SlotTemplate t("<p>{{a}}</p>{{unknown}}{{b}}{{a}}{{b", kNames);
  const std::array<std::string, 2> values{"{{b}}", "B"};
  // A value that looks like a slot is written as it is.
  EXPECT_EQ(t.fill(values), "<p>{{b}}</p>{{unknown}}B{{b}}{{b");
  EXPECT_EQ(t.occurrences(0), 2u);
  EXPECT_EQ(t.occurrences(1), 1u);
  const SlotTemplate plain("no slots", kNames);
  EXPECT_EQ(plain.fill(values), "no slots");
}

}  // namespace
}  // namespace internal_pages
