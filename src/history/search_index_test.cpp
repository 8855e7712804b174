#include "history/search_index.h"

#include <gtest/gtest.h>

#include "history/test_profile.h"

namespace history {
namespace {

std::string found(testing::TestProfile& p, Source source, std::string_view query, SearchPlan plan) {
  auto rows = find_matching_rows(p.db(), source, query, plan);
  if (!rows) return "<error: " + rows.error() + ">";
  std::string out;
  for (const auto& r : *rows) out += r.url + " ";
  return out;
}

TEST(SearchIndexTest, CreatedOnceFromExistingRowsWithoutTouchingTheSchemaVersion) {
  testing::TestProfile p;
  p.add_visit("https://before.example/", "2026-03-10T10:00:00+00:00", "Written Before");
  p.add_bookmark("https://bm-before.example/", "", "2026-03-10T10:00:00+00:00");
  ASSERT_TRUE(ensure_search_index(p.db()));
  ASSERT_TRUE(ensure_search_index(p.db()));
  EXPECT_EQ(p.query("SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'trigger') AND name IN "
                    "('history_search', 'history_search_insert', 'history_search_delete', 'history_search_update', "
                    "'bookmark_search', 'bookmark_search_insert', 'bookmark_search_delete', "
                    "'bookmark_search_update')"),
            "8");
  EXPECT_EQ(p.query("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'bookmark_search_created_at'"),
            "1");
  EXPECT_EQ(p.query("SELECT version FROM schema_version"), "10");
  EXPECT_EQ(found(p, Source::kHistory, "ritten bef", SearchPlan::kFastest), "https://before.example/ ");
  EXPECT_EQ(found(p, Source::kBookmarks, "bm-bef", SearchPlan::kFastest), "https://bm-before.example/ ");
}

TEST(SearchIndexTest, FollowsInsertsUpdatesAndDeletes) {
  testing::TestProfile p;
  ASSERT_TRUE(ensure_search_index(p.db()));
  p.add_visit("https://one.example/", "2026-03-10T10:00:00+00:00", "first title");
  p.add_visit("https://two.example/", "2026-03-10T10:00:01+00:00", "second title");
  p.exec("UPDATE browsing_history SET title = 'renamed' WHERE url = 'https://one.example/'");
  p.exec("DELETE FROM browsing_history WHERE url = 'https://two.example/'");
  p.exec("UPDATE browsing_history SET visited_at = '2026-03-10T11:00:00+00:00'");
  EXPECT_EQ(found(p, Source::kHistory, "first", SearchPlan::kFastest), "");
  EXPECT_EQ(found(p, Source::kHistory, "renamed", SearchPlan::kFastest), "https://one.example/ ");
  EXPECT_EQ(found(p, Source::kHistory, "two.ex", SearchPlan::kFastest), "");
  p.exec("INSERT INTO history_search(history_search, rank) VALUES ('integrity-check', 1)");
  p.exec("DELETE FROM browsing_history");
  p.exec("INSERT INTO history_search(history_search, rank) VALUES ('integrity-check', 1)");
}

TEST(SearchIndexTest, RebuildsAPartialSet) {
  testing::TestProfile p;
  ASSERT_TRUE(ensure_search_index(p.db()));
  p.exec("DROP TRIGGER history_search_insert");
  p.add_visit("https://missed.example/", "2026-03-10T10:00:00+00:00");
  ASSERT_TRUE(ensure_search_index(p.db()));
  EXPECT_EQ(found(p, Source::kHistory, "missed", SearchPlan::kFastest), "https://missed.example/ ");
  p.exec("INSERT INTO history_search(history_search, rank) VALUES ('integrity-check', 1)");
}

// The index only narrows: it folds more than ASCII case, so the exact LIKE
// filter must still run, and short queries bypass it.
TEST(SearchIndexTest, AnswersEqualThePlainScanAtTheEdges) {
  testing::TestProfile p;
  const char* kRows[][2] = {
      {"https://caf\u00e9.example/", "CAF\u00c9 au lait"}, {"https://x.example/\"q\"", "quote \" in title"},
      {"https://ab.example/", "ab"},                     {"https://x.example/%41BC", "percent"},
      {"https://x.example/a_bc", "under_score"},         {"https://x.example/\\path", "back\\slash"},
  };
  int second = 0;
  for (const auto& r : kRows) p.add_visit(r[0], "2026-03-10T10:00:0" + std::to_string(second++) + "+00:00", r[1]);
  const char* kQueries[] = {"caf\u00e9", "CAF\u00c9", "caf\u00c9", "Caf", "\"q\"", "\" in", "ab", "a",
                            "%41", "a_b", "_bc", "\\pa", "back\\", "a%b", "\"", "zzz", "\u00e9.ex", "\u00c9.ex"};
  for (const char* q : kQueries) {
    SCOPED_TRACE(q);
    EXPECT_EQ(found(p, Source::kHistory, q, SearchPlan::kFastest), found(p, Source::kHistory, q, SearchPlan::kPlainScan));
  }
  // The index folds "É" to "é", LIKE does not: the exact filter still decides.
  EXPECT_EQ(found(p, Source::kHistory, "\u00c9.ex", SearchPlan::kFastest), "");
}

TEST(LikePatternTest, EscapesWildcardsAndTheEscape) {
  EXPECT_EQ(like_pattern("a%b_c\\d"), "%a\\%b\\_c\\\\d%");
  EXPECT_EQ(like_pattern("plain"), "%plain%");
}

}  // namespace
}  // namespace history
