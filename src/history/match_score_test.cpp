/*
 * Table-driven checks of omnibox_match_score's prefix rules and of to_lower_unicode's full case
 * mappings.
 */
#include "history/match_score.h"

#include <gtest/gtest.h>

#include "history/unicode_lower.h"

namespace history {
namespace {

TEST(OmniboxMatchScoreTest, ScoresPrefixesOfUrlOrHost) {
  struct Case {
    const char* query;  // already lower-case
    const char* url;
    int want;
  };
  // Matches anywhere but at a start do not count, so "amp" and "com" score 1. The empty query
  // scores 0, since every text begins with it.
  const Case kCases[] = {
      {"exa", "https://example.com/", 0},
      {"exa", "https://www.example.com/", 0},
      {"exa", "https://www.www.example.com/", 0},
      {"www.exa", "https://www.example.com/", 0},
      {"https://ex", "https://example.com/", 0},
      {"exa", "https://EXAMPLE.com/", 0},
      {"amp", "https://example.com/", 1},
      {"com", "https://example.com/", 1},
      {"exa", "example.com", 0},          // no "://": the whole text
      {"exa", "www.example.com", 0},
      {"b", "a://b://c", 0},               // after the first "://" only
      {"c", "a://b://c", 1},
      {"\u00e9t\u00e9", "https://\u00c9T\u00c9.example/", 0},  // Unicode lower-casing
      {"", "https://example.com/", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.query << " / " << c.url);
    EXPECT_EQ(omnibox_match_score(c.query, c.url), c.want);
  }
}

TEST(ToLowerUnicodeTest, UsesFullMappings) {
  // Full mappings can lengthen the text: U+0130 lowers to "i" plus the combining dot U+0307. A Σ
  // followed by a letter lowers to the non-final σ.
  EXPECT_EQ(to_lower_unicode("\u03a3X-\u00c9\u0130"), "\u03c3x-\u00e9i\u0307");
  EXPECT_EQ(to_lower_unicode("plain ascii 123"), "plain ascii 123");
}

}  // namespace
}  // namespace history
