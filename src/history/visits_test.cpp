#include "history/visits.h"

#include <gtest/gtest.h>

#include "history/test_profile.h"
#include "rpc/json.h"
#include "rpc/json_writer.h"

namespace history {
namespace {

using namespace std::chrono_literals;
using testing::at;

std::string titles_and_times(testing::TestProfile& p) {
  return p.query(
      "SELECT group_concat(title || '@' || visited_at, ' ') FROM (SELECT * FROM browsing_history ORDER BY rowid)");
}

TEST(RecordBrowsingVisitTest, MergesARepeatWithin45Seconds) {
  testing::TestProfile p;
  ASSERT_TRUE(record_browsing_visit(p.db(), "https://a.example/", "One", std::nullopt, at(0s)));
  ASSERT_TRUE(record_browsing_visit(p.db(), "https://a.example/", "Two", std::nullopt, at(45s)));
  EXPECT_EQ(titles_and_times(p), "Two@2026-03-10T12:00:45+00:00");
  ASSERT_TRUE(record_browsing_visit(p.db(), "https://a.example/", "Three", std::nullopt, at(91s)));
  EXPECT_EQ(titles_and_times(p), "Two@2026-03-10T12:00:45+00:00 Three@2026-03-10T12:01:31+00:00");
  // Another URL, even one differing only in case or a trailing space, is a new row.
  ASSERT_TRUE(record_browsing_visit(p.db(), "https://A.example/", "Four", std::nullopt, at(92s)));
  ASSERT_TRUE(record_browsing_visit(p.db(), "https://a.example/ ", "Five", std::nullopt, at(93s)));
  EXPECT_EQ(p.visit_count(), 4);
}

TEST(RecordBrowsingVisitTest, WindowStartsAtTheWholeSecond45SecondsBefore) {
  // At 12:00:45.900 the window starts at 12:00:00 (SQLite's datetime drops the
  // fraction): a visit at 12:00:00.000 merges, one at 11:59:59.999 does not.
  struct Case {
    std::chrono::nanoseconds earlier;
    bool merges;
  };
  const Case kCases[] = {{0ms, true}, {-1ms, false}, {900ms, true}, {-1s, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.earlier.count());
    testing::TestProfile p;
    ASSERT_TRUE(record_browsing_visit(p.db(), "https://a.example/", "x", std::nullopt, at(c.earlier)));
    ASSERT_TRUE(record_browsing_visit(p.db(), "https://a.example/", "y", std::nullopt, at(45s + 900ms)));
    EXPECT_EQ(p.visit_count(), c.merges ? 1 : 2);
  }
}

// Rows in other forms are merged when their instant lies in the window,
// wherever their text sorts; the oracle compares both sides as times.
TEST(RecordBrowsingVisitTest, MergeComparesStoredTimesAsPointsInTime) {
  const char* kTimes[] = {
      "2026-03-10T11:59:15+00:00", "2026-03-10T11:59:14.999+00:00", "2026-03-10 11:59:15", "2026-03-10 11:59:14",
      "2026-03-10T11:59:15Z",      "2026-03-10T06:59:20-05:00",     "2026-03-10T16:59:10+05:00",
      "2026-03-11T02:58:30+14:59", "2026-03-09T21:00:00-14:59",     "2026-03-10T17:00:00+05:00",
      "2026-03-10",                "garbage",                       "2026-03-11 00:00:00",
  };
  for (const char* t : kTimes) {
    SCOPED_TRACE(t);
    testing::TestProfile p;
    p.add_visit("https://a.example/", t, "old");
    const bool want = p.query("SELECT datetime(visited_at) >= datetime('2026-03-10 12:00:00', '-45 seconds') "
                              "FROM browsing_history") == "1";
    ASSERT_TRUE(record_browsing_visit(p.db(), "https://a.example/", "new", std::nullopt, at(0s)));
    EXPECT_EQ(p.visit_count(), want ? 1 : 2);
  }
}

TEST(RecordBrowsingVisitTest, MergesWithTheNewestVisitAndKeepsItsWorkspace) {
  testing::TestProfile p;
  const std::string ws = p.query("SELECT id FROM workspaces");
  p.add_visit("https://a.example/", "2026-03-10T11:59:30+00:00", "older");
  p.add_visit("https://a.example/", "2026-03-10T11:59:50+00:00", "newer");
  ASSERT_TRUE(record_browsing_visit(p.db(), "https://a.example/", "now", ws, at(0s)));
  EXPECT_EQ(titles_and_times(p), "older@2026-03-10T11:59:30+00:00 now@2026-03-10T12:00:00+00:00");
  EXPECT_EQ(p.query("SELECT count(*) FROM browsing_history WHERE workspace_id IS NULL"), "2");
}

TEST(RecordBrowsingVisitTest, StoresTrimmedTitleOrLowerCaseHost) {
  struct Case {
    const char* url;
    const char* title;
    const char* want;
  };
  const Case kCases[] = {
      {"https://EXAMPLE.com/x", "   ", "example.com"},
      {"https://example.com/x", "\u00a0 Hello \u3000", "Hello"},
      {"https://[::1]:8080/", "", "[::1]"},
      {"https://b\u00fccher.example/", "", "xn--bcher-kva.example"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.url);
    testing::TestProfile p;
    ASSERT_TRUE(record_browsing_visit(p.db(), c.url, c.title, std::nullopt, at(0s)));
    EXPECT_EQ(p.query("SELECT title FROM browsing_history"), c.want);
    EXPECT_EQ(p.query("SELECT url FROM browsing_history"), c.url);
  }
}

TEST(RecordBrowsingVisitTest, RefusedUrlWritesNothingAndSucceeds) {
  testing::TestProfile p;
  EXPECT_TRUE(record_browsing_visit(p.db(), "orvanta://history", "", std::nullopt, at(0s)));
  EXPECT_EQ(p.visit_count(), 0);
}

TEST(RecordBrowsingVisitTest, UnknownWorkspaceFailsWithTheForeignKeyError) {
  testing::TestProfile p;
  auto ok = record_browsing_visit(p.db(), "https://a.example/", "", std::string("nope"), at(0s));
  ASSERT_FALSE(ok);
  EXPECT_EQ(ok.error(), "FOREIGN KEY constraint failed");
}

TEST(RecordBrowsingVisitTest, AppliesRetentionAfterTheWrite) {
  testing::TestProfile p;
  p.add_visit("https://old.example/", "2025-03-09T11:59:59+00:00");
  p.add_visit("https://kept.example/", "2025-03-10T12:00:00+00:00");
  ASSERT_TRUE(record_browsing_visit(p.db(), "https://a.example/", "", std::nullopt, at(0s)));
  EXPECT_EQ(p.query("SELECT group_concat(url, ' ') FROM browsing_history"), "https://kept.example/ https://a.example/");
}

TEST(LoadBrowsingHistoryTest, PrunesInvalidAndTrackerRows) {
  testing::TestProfile p;
  const std::string long_url = "https://example.com/" + std::string(3000, 'a');
  const char* kPruned[] = {"https://example.com/?x=DaTa:1", "https://example.com/;Charset=UTF-8;Base64,x",
                           "https://px.ads.doubleclick.net/", "https://TR.SNAPCHAT.COM/p"};
  for (const char* u : kPruned) p.add_visit(u, "2026-03-10T10:00:00+00:00");
  p.add_visit(long_url, "2026-03-10T10:00:00+00:00");
  p.add_visit("https://example.com/" + std::string(2028, 'a'), "2026-03-10T10:00:00+00:00");  // 2048 kept
  p.add_visit("https://www.google.com/search?q=x", "2026-03-10T10:00:00+00:00", "essential");
  p.add_visit("https://snapchat.com/", "2026-03-10T10:00:00+00:00", "not the tracker host");
  auto entries = load_browsing_history(p.db());
  ASSERT_TRUE(entries) << entries.error();
  EXPECT_EQ(entries->size(), 3u);
  EXPECT_EQ(p.visit_count(), 3);
}

TEST(LoadBrowsingHistoryTest, ListsNewestFirstThenTitleWithoutCase) {
  testing::TestProfile p;
  const std::string ws = p.query("SELECT id FROM workspaces");
  p.add_visit("https://1.example/", "2026-03-10T10:00:00+00:00", "beta");
  p.add_visit("https://2.example/", "2026-03-10T10:00:00+00:00", "Alpha");
  p.add_visit("https://3.example/", "2026-03-10T11:00:00+00:00", "Zed");
  p.add_visit("https://4.example/", "2026-03-10T10:00:00+00:00", "Gamma");
  p.exec("UPDATE browsing_history SET workspace_id = '" + ws + "' WHERE url = 'https://3.example/'");
  auto entries = load_browsing_history(p.db());
  ASSERT_TRUE(entries);
  std::string order;
  for (const auto& e : *entries) order += e.title + " ";
  EXPECT_EQ(order, "Zed Alpha beta Gamma ");
  // Its JSON form is pinned in app/wire_records_test.cpp.
  const HistoryEntry& newest = entries->front();
  EXPECT_EQ(newest.id, "v32026-03-10T11:00:00+00:00https://3.example/");
  EXPECT_EQ(newest.url, "https://3.example/");
  EXPECT_EQ(newest.title, "Zed");
  EXPECT_EQ(newest.visited_at, "2026-03-10T11:00:00+00:00");
  EXPECT_EQ(newest.workspace_id, ws);
  EXPECT_EQ(newest.workspace_name, "Personal");
  EXPECT_EQ(newest.host, "3.example");
  EXPECT_FALSE(entries->back().id.empty());
}

TEST(LoadBrowsingHistoryTest, ListsAtMost500) {
  testing::TestProfile p;
  p.exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 501) "
      "INSERT INTO browsing_history (id, url, title, visited_at) "
      "SELECT 'id' || i, 'https://e.example/' || i, '', '2026-03-10T10:00:00+00:00' FROM n");
  auto entries = load_browsing_history(p.db());
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 500u);
}

}  // namespace
}  // namespace history
