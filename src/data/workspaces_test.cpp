/*
 * Tests the workspace functions against a fresh profile database from the ProfileTest fixture.
 * Rows are seeded with raw SQL through sql() and read back with text(). Each test checks one rule:
 * how windows are listed, lazy creation of a workspace, sort positions, tab counting, the limits
 * on deleting, and what forgetting a window removes. The tests rely on the profile already holding
 * exactly one workspace in window "main", reached through first_workspace(); the count of 3 after
 * adding two in "w2" shows this.
 */
#include "data/workspaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/test_profile.h"

namespace data {
namespace {

using WorkspacesTest = testing::ProfileTest;

// Renders each workspace as "name@sort_order", such as "One@1", so one expectation covers a whole
// listing, its order included.
std::vector<std::string> names_and_positions(const std::vector<Workspace>& list) {
  std::vector<std::string> out;
  for (const Workspace& w : list) out.push_back(w.name + "@" + std::to_string(w.sort_order));
  return out;
}

// "main" always comes first, then the other window ids each once in byte order. Upper-case letters
// sort before lower-case ones, so "B" precedes "a", and the two "a" rows yield one id.
TEST_F(WorkspacesTest, ListWindowIdsPutsMainFirstThenByteOrder) {
  struct Case {
    std::string windows;  // (id, window_id) rows added to the new profile
    bool main_emptied;    // the profile's own workspace moved to window "a"
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {"", false, {"main"}},
      {"('x1', 'w2'), ('x2', 'a'), ('x3', 'a'), ('x4', 'B')", false, {"main", "B", "a", "w2"}},
      // A profile without any workspace in "main" still lists it, first.
      {"('x1', 'w2'), ('x3', 'Main')", true, {"main", "Main", "a", "w2"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.windows);
    // Removes the rows inserted by earlier cases, all of which have ids beginning with "x".
    sql("DELETE FROM workspaces WHERE id LIKE 'x%'");
    if (!c.windows.empty()) {
      // SQLite names the columns of a bare VALUES list column1 and column2; name and created_at
      // are fixed filler.
      sql("INSERT INTO workspaces (id, window_id, name, created_at) SELECT column1, column2, 'n', 't' FROM (VALUES " +
          c.windows + ")");
    }
    // Moves the profile's own workspace to window "a", so no row is left in "main" and the listing
    // has to add it on its own.
    if (c.main_emptied) sql("UPDATE workspaces SET window_id = 'a' WHERE window_id = 'main'");
    auto ids = list_window_ids(db());
    ASSERT_TRUE(ids) << ids.error();
    EXPECT_EQ(*ids, c.want);
  }
}

// A window with no workspaces gets one named "Personal" at position 0 when it is listed. A second
// listing finds that same row, and the window then shows up in list_window_ids.
TEST_F(WorkspacesTest, ListingAnUnusedWindowCreatesPersonalThere) {
  auto listed = list_workspaces(db(), "w7");
  ASSERT_TRUE(listed) << listed.error();
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].name, "Personal");
  EXPECT_EQ((*listed)[0].sort_order, 0);
  EXPECT_EQ(text("SELECT count(*) FROM workspaces WHERE window_id = 'w7'"), "1");
  auto again = list_workspaces(db(), "w7");
  ASSERT_TRUE(again);
  EXPECT_EQ((*again)[0].id, (*listed)[0].id);  // created once, then found
  EXPECT_EQ(*list_window_ids(db()), (std::vector<std::string>{"main", "w7"}));
}

// A new workspace takes its window's highest position plus one: the profile's own is 0, so "One"
// gets 1 and "Two" gets 2. Deleting the one at 0 leaves the maximum at 2, so the next gets 3 and
// the gap is not reused.
TEST_F(WorkspacesTest, PositionsGrowPastTheMaximumAndGapsStay) {
  ASSERT_TRUE(create_workspace(db(), "One", "main"));
  auto two = create_workspace(db(), "Two", "main");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->sort_order, 2);
  ASSERT_TRUE(delete_workspace(db(), first_workspace()));
  auto three = create_workspace(db(), "", "main");  // empty names are stored as they are
  ASSERT_TRUE(three);
  EXPECT_EQ(three->sort_order, 3);
  EXPECT_EQ(names_and_positions(*list_workspaces(db(), "main")), (std::vector<std::string>{"One@1", "Two@2", "@3"}));
  // Positions are per window.
  EXPECT_EQ(create_workspace(db(), "Other", "w2")->sort_order, 0);
}

TEST_F(WorkspacesTest, TabCountSkipsBlankAndSchemeOnlyAddresses) {
  struct Case {
    std::string url;
    bool counted;
  };
  const Case kCases[] = {
      {"", false},           {" https:// ", false}, {"http:/", false},        {"https:/", false},
      {"http://", false},    {"   ", false},        {"https://a.b", true},    {"about:blank", true},
      {"HTTPS://", true},    {"https:", true},      {"\thttps://", true},  // only spaces are trimmed
  };
  const std::string ws = first_workspace();
  for (const Case& c : kCases) {
    SCOPED_TRACE("url '" + c.url + "'");
    // Each case starts with no tabs, so the count reflects this one address alone.
    sql("DELETE FROM tabs");
    sql("INSERT INTO tabs (id, workspace_id, url, created_at, updated_at) VALUES ('t', '" + ws + "', '" + c.url +
        "', 'x', 'x')");
    EXPECT_EQ((*list_workspaces(db(), "main"))[0].tab_count, c.counted ? 1 : 0);
  }
}

// The check is per window. "w2" holds two workspaces, but "main" holds only the profile's own, so
// deleting it is refused and all three rows stay.
TEST_F(WorkspacesTest, DeleteRefusesUnknownAndLastWorkspace) {
  auto unknown = delete_workspace(db(), "nope");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "workspace not found");
  // The last one of its window, even while other windows have several.
  ASSERT_TRUE(create_workspace(db(), "A", "w2"));
  ASSERT_TRUE(create_workspace(db(), "B", "w2"));
  auto last = delete_workspace(db(), first_workspace());
  ASSERT_FALSE(last);
  EXPECT_EQ(last.error(), "Cannot delete the last workspace");
  EXPECT_EQ(text("SELECT count(*) FROM workspaces"), "3");
}

// Deleting a workspace removes its tabs, leaving t2 of the other workspace. Bookmark and history
// rows survive with a NULL workspace_id, which coalesce turns into the text "NULL".
TEST_F(WorkspacesTest, DeleteTakesTabsAndDetachesBookmarksAndHistory) {
  const std::string ws = create_workspace(db(), "Doomed", "main")->id;
  const std::string keep = first_workspace();
  sql("INSERT INTO tabs (id, workspace_id, url, created_at, updated_at) VALUES ('t1', '" + ws +
      "', 'u', 'x', 'x'), ('t2', '" + keep + "', 'u', 'x', 'x');"
      "INSERT INTO bookmarks (id, workspace_id, url, created_at) VALUES ('b1', '" + ws + "', 'u', 'x');"
      "INSERT INTO browsing_history (id, url, visited_at, workspace_id) VALUES ('h1', 'u', 'x', '" + ws + "');");
  ASSERT_TRUE(delete_workspace(db(), ws));
  EXPECT_EQ(text("SELECT group_concat(id) FROM tabs"), "t2");
  EXPECT_EQ(text("SELECT coalesce(workspace_id, 'NULL') FROM bookmarks WHERE id = 'b1'"), "NULL");
  EXPECT_EQ(text("SELECT coalesce(workspace_id, 'NULL') FROM browsing_history WHERE id = 'h1'"), "NULL");
}

// Forgetting a window removes its workspaces, their tabs and only its own active_workspace_id
// setting. "main" is refused, and an id that was never used succeeds without error.
TEST_F(WorkspacesTest, ForgetWindowRemovesItsWorkspacesTabsAndSetting) {
  auto main_refused = forget_window(db(), "main");
  ASSERT_FALSE(main_refused);
  EXPECT_EQ(main_refused.error(), "the main window cannot be forgotten");

  const std::string ws = create_workspace(db(), "W2", "w2")->id;
  sql("INSERT INTO tabs (id, workspace_id, url, created_at, updated_at) VALUES ('t1', '" + ws + "', 'u', 'x', 'x');"
      "INSERT INTO settings (key, value) VALUES ('active_workspace_id:w2', '" + ws + "'),"
      " ('active_workspace_id:main', 'm');");
  ASSERT_TRUE(forget_window(db(), "w2"));
  EXPECT_EQ(text("SELECT count(*) FROM workspaces WHERE window_id = 'w2'"), "0");
  EXPECT_EQ(text("SELECT count(*) FROM tabs"), "0");
  EXPECT_EQ(text("SELECT group_concat(key) FROM settings WHERE key LIKE 'active_workspace_id:%'"),
            "active_workspace_id:main");
  EXPECT_EQ(*list_window_ids(db()), std::vector<std::string>{"main"});
  EXPECT_TRUE(forget_window(db(), "never-used"));
}

}  // namespace
}  // namespace data
