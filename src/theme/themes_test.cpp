/*
 * Checks exact ids, the one renamed id, and inputs that differ by case, a leading space or
 * emptiness.
 */
#include "theme/themes.h"

#include <gtest/gtest.h>

namespace theme {
namespace {

TEST(NormalizeThemeIdTest, KeepsKnownIdsAndMapsTheRestToTheDefault) {
  struct Case {
    std::string_view in, want;
  };
  const Case cases[] = {
      {"neon-dusk", "neon-dusk"},
      {"rainbow-prism", "rainbow-prism"},
      {"calm-green", "emerald-canopy"},
      {"Neon-Dusk", "orvanta-park"},
      {" neon-dusk", "orvanta-park"},
      {"Calm-Green", "orvanta-park"},
      {"", "orvanta-park"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(normalize_theme_id(c.in), c.want);
  }
  // Every id in kThemes must map to itself, so a newly added theme is covered without a new case.
  for (const Theme& t : kThemes) EXPECT_EQ(normalize_theme_id(t.id), t.id);
}

}  // namespace
}  // namespace theme
