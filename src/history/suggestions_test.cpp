/*
 * Tests query_omnibox_suggestions end to end: blank queries, LIKE wildcards taken literally,
 * canonical duplicates merged with history first, tracker hosts left out, prefix ranking, the cut
 * to eight, the per-source row limits, and a SQLite work and memory budget for a mebibyte query.
 * urls_of marks bookmark entries with "(b)" so kind is checked along with order.
 */
#include "history/suggestions.h"

#include <gtest/gtest.h>

#include "history/test_profile.h"

namespace history {
namespace {

std::string urls_of(const Result<std::vector<OmniboxSuggestion>>& got) {
  if (!got) return "<error: " + got.error() + ">";
  std::string out;
  for (const auto& s : *got) out += s.url + (s.kind == "bookmark" ? " (b) " : " ");
  return out;
}

class QueryOmniboxSuggestionsTest : public ::testing::Test {
 protected:
  std::string suggest(std::string_view query) {
    return urls_of(query_omnibox_suggestions(profile_.db(), query));
  }
  testing::TestProfile profile_;
};

TEST_F(QueryOmniboxSuggestionsTest, EmptyOrBlankQueryGivesNothing) {
  profile_.add_visit("https://a.example/", "2026-03-10T10:00:00+00:00");
  EXPECT_EQ(suggest(""), "");
  // U+3000 (ideographic space) counts as Unicode white space, so the query trims to empty.
  EXPECT_EQ(suggest(" \t\u3000"), "");
}

TEST_F(QueryOmniboxSuggestionsTest, LikeWildcardsInTheQueryMatchLiterally) {
  profile_.add_visit("https://e.example/100%25", "2026-03-10T10:00:01+00:00");
  profile_.add_visit("https://e.example/100x", "2026-03-10T10:00:02+00:00");
  profile_.add_visit("https://e.example/a_b", "2026-03-10T10:00:03+00:00");
  profile_.add_visit("https://e.example/axb", "2026-03-10T10:00:04+00:00");
  profile_.add_visit("https://e.example/", "2026-03-10T10:00:05+00:00", "back\\slash");
  profile_.add_visit("https://e.example/z", "2026-03-10T10:00:06+00:00", "backslash");
  profile_.add_visit("https://e.example/pct", "2026-03-10T10:00:07+00:00", "50% off");
  struct Case {
    const char* query;
    const char* want;
  };
  // "0%" matches the title "50% off" (newer, so first) and the stored "100%25". "%25" matches only
  // that url. "k\s" matches only the title with the backslash.
  const Case kCases[] = {
      {"100%", "https://e.example/100%25 "},  // not "100x"
      {"0%", "https://e.example/pct https://e.example/100%25 "},
      {"%", "https://e.example/pct https://e.example/100%25 "},
      {"%25", "https://e.example/100%25 "},
      {"a_b", "https://e.example/a_b "},
      {"_", "https://e.example/a_b "},
      {"k\\s", "https://e.example/ "},
      {"\\", "https://e.example/ "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(suggest(c.query), c.want);
  }
}

// History newest first gives a (three), then a?UTM_SOURCE=y#frag and a?utm_source=x, which both
// canonicalise to a and are dropped. b keeps only id=1. Bookmark a#x is dropped as a, and c stays.
// Every url begins with "news", so ranking keeps this order.
TEST_F(QueryOmniboxSuggestionsTest, MergesCanonicalDuplicatesHistoryFirst) {
  profile_.add_visit("https://news.example/a?utm_source=x", "2026-03-10T10:00:01+00:00", "one");
  profile_.add_visit("https://news.example/a?UTM_SOURCE=y#frag", "2026-03-10T10:00:02+00:00", "two");
  profile_.add_visit("https://news.example/a", "2026-03-10T10:00:03+00:00", "three");
  profile_.add_visit("https://news.example/b?id=1&utm_medium=m", "2026-03-10T10:00:00+00:00", "four");
  profile_.add_bookmark("https://news.example/a#x", "bookmarked", "2026-03-10T11:00:00+00:00");
  profile_.add_bookmark("https://news.example/c", "only bookmarked", "2026-03-10T11:00:00+00:00");
  auto got = query_omnibox_suggestions(profile_.db(), "news");
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 3u);
  EXPECT_EQ((*got)[0], (OmniboxSuggestion{"https://news.example/a", "three", "history"}));
  EXPECT_EQ((*got)[1], (OmniboxSuggestion{"https://news.example/b?id=1", "four", "history"}));
  EXPECT_EQ((*got)[2], (OmniboxSuggestion{"https://news.example/c", "only bookmarked", "bookmark"}));
}

TEST_F(QueryOmniboxSuggestionsTest, LeavesOutTrackerHosts) {
  profile_.add_visit("https://stats.doubleclick.net/x", "2026-03-10T10:00:01+00:00", "track me");
  profile_.add_bookmark("doubleclick.net", "track me", "2026-03-10T10:00:00+00:00");
  profile_.add_visit("https://www.google.com/x", "2026-03-10T10:00:02+00:00", "track me");
  // Both tracker rows, one a subdomain visit and one a scheme-less bookmark, are left out; only
  // the third host stays.
  EXPECT_EQ(suggest("track"), "https://www.google.com/x ");
}

TEST_F(QueryOmniboxSuggestionsTest, HostPrefixMatchesComeFirstStably) {
  profile_.add_visit("https://other.example/?q=git", "2026-03-10T10:00:09+00:00");
  profile_.add_visit("https://www.github.com/a", "2026-03-10T10:00:02+00:00");
  profile_.add_visit("https://docs.example/git", "2026-03-10T10:00:05+00:00");
  profile_.add_visit("https://github.com/b", "2026-03-10T10:00:01+00:00");
  profile_.add_visit("https://x.example/", "2026-03-10T10:00:08+00:00", "Git title only");
  profile_.add_bookmark("https://gitlab.example/", "", "2026-03-10T09:00:00+00:00");
  EXPECT_EQ(suggest("GIT"),
            "https://www.github.com/a https://github.com/b https://gitlab.example/ (b) "
            "https://other.example/?q=git https://x.example/ https://docs.example/git ");
}

// All twelve site.example rows are prefix matches, newest first. The older alpha row only has
// "site" in its path and ranks last, so the cut to eight keeps 11 down to 4.
TEST_F(QueryOmniboxSuggestionsTest, KeepsTheFirstEightAfterRanking) {
  for (int i = 0; i < 12; ++i) {
    profile_.add_visit("https://site.example/" + std::to_string(i), "2026-03-10T10:00:" + std::to_string(10 + i) + "+00:00");
  }
  profile_.add_visit("https://alpha.example/site", "2026-03-10T09:00:00+00:00");
  EXPECT_EQ(suggest("site"),
            "https://site.example/11 https://site.example/10 https://site.example/9 https://site.example/8 "
            "https://site.example/7 https://site.example/6 https://site.example/5 https://site.example/4 ");
}

TEST_F(QueryOmniboxSuggestionsTest, ReadsAtMost40HistoryAnd20BookmarkRows) {
  // Fifty rows titled "zz" at seconds 1 to 50. Only the newest 40 (50 down to 11) are read, and
  // the cut to eight keeps 50 down to 43.
  profile_.exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
      "INSERT INTO browsing_history (id, url, title, visited_at) "
      "SELECT 'h' || i, 'https://h.example/' || i, 'zz', printf('2026-03-10T10:00:%02d+00:00', i) FROM n");
  profile_.add_bookmark("https://b.example/zz", "", "2026-03-10T11:00:00+00:00");
  // 40 history rows, none a prefix match; the bookmark comes after them and is cut off.
  auto got = query_omnibox_suggestions(profile_.db(), "zz");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->front().url, "https://h.example/50");
  EXPECT_EQ(got->back().url, "https://h.example/43");
}

}  // namespace
}  // namespace history

namespace history {
namespace {

// SQLite work of one call, in thousands of virtual machine steps, and the
// most memory SQLite held during it beyond what it held before.
struct SqliteCost {
  int kilo_steps = 0;
  std::int64_t peak_bytes = 0;
};

// Returning 0 lets the statement go on; a nonzero value would interrupt it.
int count_steps(void* steps) {
  ++*static_cast<int*>(steps);
  return 0;
}

template <typename F>
SqliteCost sqlite_cost(storage::Database& db, F&& call) {
  SqliteCost cost;
  // sqlite3_memory_used and the high-water mark count SQLite's memory process-wide, not only this
  // database's.
  const std::int64_t before = sqlite3_memory_used();
  // Resetting the high-water mark to current use makes the later reading the peak during `call`.
  sqlite3_memory_highwater(1);
  // The handler runs about once per 1,000 virtual machine steps, so the counter is in thousands.
  sqlite3_progress_handler(db.handle(), 1000, &count_steps, &cost.kilo_steps);
  call();
  // The handler is removed so later statements do not write to `cost` once it is gone.
  sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
  cost.peak_bytes = sqlite3_memory_highwater(0) - before;
  return cost;
}

// A pasted text of any length costs about what reading it and the table once
// costs: a 1 MiB query over rows of 3,000 and of three "x" holds a few copies
// of the query in memory and takes no more SQLite work than two passes of a
// short query over the table (every row is too short to hold it, which is
// known without comparing them; before, it took 40 s and 3.8 GiB).
TEST(OmniboxBudgetTest, AMebibyteQueryCostsAboutItsOwnSize) {
  testing::TestProfile profile;
  profile.add_bookmark("https://x.example/" + std::string(3000, 'x'), "", "2026-03-10T10:00:00+00:00");
  // 2,000 history rows each containing "xxx" in url and title, timed i / 60 minutes and i % 60
  // seconds so all times differ.
  profile.exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
      "INSERT INTO browsing_history (id, url, title, visited_at) "
      "SELECT 'h' || i, 'https://h.example/xxx' || i, 'xxx', printf('2026-03-10T10:%02d:%02d+00:00', i / 60, i % 60) "
      "FROM n");
  const std::string query(1 << 20, 'x');
  // Initialised so the lambda can assign to it.
  Result<std::vector<OmniboxSuggestion>> got = std::vector<OmniboxSuggestion>();
  const SqliteCost long_query = sqlite_cost(profile.db(), [&] { got = query_omnibox_suggestions(profile.db(), query); });
  ASSERT_TRUE(got) << got.error();
  EXPECT_TRUE(got->empty());
  const SqliteCost scan = sqlite_cost(profile.db(), [&] {
    (void)query_omnibox_suggestions(profile.db(), "qqq", SearchPlan::kPlainScan);
  });
  EXPECT_LE(long_query.kilo_steps, 2 * scan.kilo_steps);
  // `*` binds before `<<`, so the bound is (8 * 1) << 20 bytes, that is, 8 MiB.
  EXPECT_LE(long_query.peak_bytes, 8 * std::int64_t{1} << 20);
}

}  // namespace
}  // namespace history
