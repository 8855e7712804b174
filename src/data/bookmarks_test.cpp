/*
 * Tests the bookmark store against a test profile database. They cover duplicate detection by
 * exact address and workspace, the NULL-workspace match, the foreign-key failure, list order and
 * workspace names, and the not-found report on delete. Where a test needs fixed ids or times it
 * seeds rows with raw SQL, and it checks both the answers and the stored rows.
 */
#include "data/bookmarks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/test_profile.h"
#include "data/workspaces.h"

namespace data {
namespace {

using BookmarksTest = testing::ProfileTest;

TEST_F(BookmarksTest, SameAddressInSameWorkspaceIsRenamedNotDuplicated) {
  const std::string home = first_workspace();
  const std::string other = create_workspace(db(), "Other", "main")->id;
  struct Case {
    std::string name;
    std::optional<std::string> workspace;
    std::string url;
    bool same_as_first;
  };
  const Case kCases[] = {
      {"same workspace, same address", home, "https://a.example/", true},
      {"other workspace", other, "https://a.example/", false},
      {"no workspace", std::nullopt, "https://a.example/", false},
      {"no trailing slash", home, "https://a.example", false},
      {"other letter case", home, "https://A.example/", false},
      {"surrounding space", home, " https://a.example/", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Clearing the table first keeps each case independent of the row the previous case added.
    sql("DELETE FROM bookmarks");
    sql("INSERT INTO bookmarks (id, workspace_id, url, title, created_at) VALUES"
        " ('b1', '" + home + "', 'https://a.example/', 'A', '2001-01-01T00:00:00+00:00')");
    auto added = add_bookmark(db(), c.workspace, c.url, "B");
    ASSERT_TRUE(added) << added.error();
    EXPECT_EQ(added->id == "b1", c.same_as_first);
    EXPECT_EQ(added->workspace_id, c.workspace);
    EXPECT_EQ(added->title, "B");
    EXPECT_NE(added->created_at, "2001-01-01T00:00:00+00:00");  // the call's time, also when renamed
    EXPECT_EQ(text("SELECT count(*) FROM bookmarks"), c.same_as_first ? "1" : "2");
    // b1 keeps its 2001 creation time in both outcomes, and its title changes to B only when it
    // was the match.
    EXPECT_EQ(text("SELECT title || '|' || created_at FROM bookmarks WHERE id = 'b1'"),
              c.same_as_first ? "B|2001-01-01T00:00:00+00:00" : "A|2001-01-01T00:00:00+00:00");
  }
}

TEST_F(BookmarksTest, BookmarksWithoutWorkspaceMatchEachOther) {
  auto first = add_bookmark(db(), std::nullopt, "", "one");  // an empty address is accepted
  auto second = add_bookmark(db(), std::nullopt, "", "two");
  ASSERT_TRUE(first && second);
  // Two adds without a workspace find each other because find_bookmark compares with IS. The
  // second add only retitles, so one row remains, titled two.
  EXPECT_EQ(first->id, second->id);
  EXPECT_EQ(text("SELECT count(*) || '|' || title FROM bookmarks"), "1|two");
}

TEST_F(BookmarksTest, UnknownWorkspaceFailsWithTheForeignKeyMessage) {
  auto added = add_bookmark(db(), std::string("nope"), "u", "t");
  ASSERT_FALSE(added);
  // find_bookmark finds nothing for "nope", so the insert runs, and the database's foreign-key
  // check rejects it.
  EXPECT_EQ(added.error(), "FOREIGN KEY constraint failed");
}

TEST_F(BookmarksTest, ListIsNewestFirstThenTitleIgnoringCase) {
  EXPECT_TRUE(list_bookmarks(db())->empty());
  const std::string home = first_workspace();
  // Three rows share the 2021 second. created_at is compared as text: after "00:00:00", frac has
  // '.' (0x2E) where the others have '+' (0x2B), so frac sorts highest and comes first under DESC.
  // A (Alpha) then comes before b (beta) ignoring case, and old comes last.
  sql("INSERT INTO bookmarks (id, workspace_id, url, title, created_at) VALUES"
      " ('old', NULL, 'u', 'z', '2020-01-01T00:00:00+00:00'),"
      " ('b', '" + home + "', 'u', 'beta', '2021-01-01T00:00:00+00:00'),"
      " ('A', NULL, 'u', 'Alpha', '2021-01-01T00:00:00+00:00'),"
      " ('frac', NULL, 'u', 'c', '2021-01-01T00:00:00.5+00:00')");
  auto list = list_bookmarks(db());
  ASSERT_TRUE(list) << list.error();
  std::vector<std::string> ids;
  for (const auto& b : *list) ids.push_back(b.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"frac", "A", "b", "old"}));
  // Index 2 is b, the only bookmark stored in home, whose name this profile gives as Personal;
  // index 1 is A, which has no workspace.
  EXPECT_EQ((*list)[2].workspace_name, "Personal");
  EXPECT_EQ((*list)[1].workspace_name, std::nullopt);
}

TEST_F(BookmarksTest, DeletedWorkspaceLeavesAWorkspacelessBookmark) {
  const std::string doomed = create_workspace(db(), "Doomed", "main")->id;
  const std::string id = add_bookmark(db(), doomed, "https://x.example/", "X")->id;
  ASSERT_TRUE(delete_workspace(db(), doomed));
  auto list = list_bookmarks(db());
  ASSERT_EQ(list->size(), 1u);
  // Once its workspace is deleted, the bookmark reads back with neither a workspace id nor a name.
  EXPECT_EQ((*list)[0].workspace_id, std::nullopt);
  EXPECT_EQ((*list)[0].workspace_name, std::nullopt);
  // The orphaned bookmark now matches an add without a workspace for the same address, so it is
  // retitled rather than duplicated.
  EXPECT_EQ(add_bookmark(db(), std::nullopt, "https://x.example/", "Y")->id, id);
}

TEST_F(BookmarksTest, DeletingTwiceReportsTheSecondTime) {
  const std::string id = add_bookmark(db(), std::nullopt, "u", "t")->id;
  EXPECT_TRUE(delete_bookmark(db(), id));
  // The first delete removed the row, so the second changes nothing and reports not found.
  auto again = delete_bookmark(db(), id);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "bookmark not found");
}

}  // namespace
}  // namespace data
