/*
 * Tests the tab store against a freshly migrated profile. The fixture's `add` stores tabs through
 * `upsert_tab`, and `layout` renders a workspace's stored tabs as "id:position", with "*" marking
 * active ones. Comparing that text against the call's answer shows where the stored rows and the
 * built answer differ: positions, creation times and active flags.
 */
#include "data/tabs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/test_profile.h"

namespace data {
namespace {

class TabsTest : public testing::ProfileTest {
 protected:
  // Adds a tab through `upsert_tab` and returns its id.
  std::string add(const std::string& workspace, const std::string& id, bool active = false) {
    auto tab = upsert_tab(db(), id, workspace, "https://" + id, id, active);
    EXPECT_TRUE(tab) << tab.error();
    // Returns the given id even when the upsert failed; only the `EXPECT` above reports it.
    return id;
  }

  // "id:position" for every tab of `workspace`, in list order; "*" marks active tabs.
  std::string layout(const std::string& workspace) {
    std::string out;
    const auto tabs = list_tabs(db(), workspace);
    for (const Tab& t : tabs.value()) {
      if (!out.empty()) out += ' ';
      out += t.id + ":" + std::to_string(t.sort_order) + (t.active ? "*" : "");
    }
    return out;
  }
};

TEST_F(TabsTest, NewTabsGoAfterTheHighestPositionButAnswerZero) {
  const std::string ws = first_workspace();
  // No id is given, so the service makes one; the empty address and title are stored as given.
  auto first = upsert_tab(db(), std::nullopt, ws, "", "", false);
  ASSERT_TRUE(first) << first.error();
  // 36 is the length of a UUID's canonical text: 32 hex digits and 4 hyphens.
  EXPECT_EQ(first->id.size(), 36u);  // a fresh UUID
  EXPECT_EQ(first->url, "");
  // Moving the only tab to 7 shows that the next tab goes after the highest position (8), not
  // after the count.
  sql("UPDATE tabs SET sort_order = 7");
  auto second = upsert_tab(db(), "b", ws, "u", "t", false);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->sort_order, 0);
  EXPECT_EQ(layout(ws), first->id + ":7 b:8");
}

TEST_F(TabsTest, UpsertOfAnExistingTabKeepsItsWorkspaceAndAnswersFromTheCall) {
  const std::string home = first_workspace();
  const std::string other = create_workspace(db(), "Other", "main")->id;
  add(home, "a", true);
  add(home, "b");
  add(other, "c", true);
  // An old creation time and position 5 on b make it visible below that the update keeps both.
  sql("UPDATE tabs SET created_at = '2001-01-01T00:00:00+00:00', sort_order = 5 WHERE id = 'b'");

  // Passes the other workspace and `active`, but b stays at home; only home's flags are cleared.
  auto moved = upsert_tab(db(), "b", other, "https://new", "New", true);
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(moved->workspace_id, home);
  EXPECT_EQ(moved->sort_order, 0);
  EXPECT_EQ(moved->created_at, moved->updated_at);
  EXPECT_NE(moved->created_at, "2001-01-01T00:00:00+00:00");
  // Stored: position and creation time unchanged, only b active at home,
  // the named workspace untouched.
  EXPECT_EQ(layout(home), "a:0 b:5*");
  // c stays active because deactivation touched only b's workspace.
  EXPECT_EQ(layout(other), "c:0*");
  EXPECT_EQ(text("SELECT url || '|' || title || '|' || created_at FROM tabs WHERE id = 'b'"),
            "https://new|New|2001-01-01T00:00:00+00:00");

  // Without `active` only the tab's own flag is cleared.
  ASSERT_TRUE(upsert_tab(db(), "c", other, "u", "t", false));
  // Clearing a's flag leaves b, the tab made active earlier, as it was.
  ASSERT_TRUE(upsert_tab(db(), "a", home, "u", "t", false));
  EXPECT_EQ(layout(home), "a:0 b:5*");
  EXPECT_EQ(layout(other), "c:0");
}

TEST_F(TabsTest, NewTabInAnUnknownWorkspaceFailsAndStoresNothing) {
  // Deactivation matches nothing in the unknown workspace, then the insert fails, so no row is
  // added.
  auto tab = upsert_tab(db(), "t", "no-such-workspace", "u", "t", true);
  ASSERT_FALSE(tab);
  EXPECT_EQ(tab.error(), "FOREIGN KEY constraint failed");
  EXPECT_EQ(text("SELECT count(*) FROM tabs"), "0");
}

TEST_F(TabsTest, CloseTabLeavesOtherFlagsAndIgnoresUnknownIds) {
  const std::string ws = first_workspace();
  add(ws, "a", true);
  add(ws, "b");
  // Closing the active tab does not promote b, and the second close of the same id also succeeds.
  ASSERT_TRUE(close_tab(db(), "a"));
  ASSERT_TRUE(close_tab(db(), "a"));
  // b keeps position 1; positions are not compacted after a close.
  EXPECT_EQ(layout(ws), "b:1");
}

TEST_F(TabsTest, ReorderNumbersListedTabsAndStopsAtTheFirstStranger) {
  const std::string ws = first_workspace();
  const std::string other = create_workspace(db(), "Other", "main")->id;
  for (const char* id : {"a", "b", "c"}) add(ws, id);
  add(other, "x");

  const std::vector<std::string> order{"c", "a"};
  ASSERT_TRUE(reorder_tabs(db(), ws, order));
  EXPECT_EQ(layout(ws), "c:0 a:1 b:1");  // b keeps its position, now shared

  const std::vector<std::string> with_stranger{"b", "x", "a"};
  auto failed = reorder_tabs(db(), ws, with_stranger);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "tab not found in workspace: x");
  EXPECT_EQ(layout(ws), "b:0 c:0 a:1");  // b renumbered before the failure
  EXPECT_EQ(layout(other), "x:0");

  // An empty list never reaches the look-up, so even an unknown workspace succeeds.
  EXPECT_TRUE(reorder_tabs(db(), "no-such-workspace", {}));
}

TEST_F(TabsTest, MoveChoosesTheTargetWorkspace) {
  const std::string home = first_workspace();
  struct Case {
    std::string name;
    std::string window;
    std::optional<std::string> named_workspace;  // "other-window" or "second" select the fixtures below
    std::string want_workspace;                   // "first", "second" or "new"
  };
  const Case kCases[] = {
      {"named workspace of the window", "w2", "second", "second"},
      {"named workspace of another window", "w2", "other-window", "first"},
      {"unknown named workspace", "w2", "nope", "first"},
      {"no name", "w2", std::nullopt, "first"},
      {"empty window", "w9", std::nullopt, "new"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Removes every workspace outside "main", so each case rebuilds the "w2" fixtures with fresh
    // ids.
    sql("DELETE FROM workspaces WHERE window_id <> 'main'");
    const std::string first = create_workspace(db(), "First", "w2")->id;
    const std::string second = create_workspace(db(), "Second", "w2")->id;
    // The raw rows sit at positions 4 and 2 and are active. A move must place "t" after them and
    // clear their flags.
    sql("INSERT INTO tabs (id, workspace_id, url, sort_order, active, created_at, updated_at) VALUES"
        " ('old', '" + first + "', 'u', 4, 1, 'x', 'x'), ('old2', '" + second + "', 'u', 2, 1, 'x', 'x')");
    add(home, "t", true);
    add(home, "u");

    std::optional<std::string> named = c.named_workspace;
    // Maps the placeholders to real ids. "other-window" becomes the home workspace, which lies in
    // "main", not in "w2".
    if (named == "second") named = second;
    if (named == "other-window") named = home;
    auto target = move_tab_to_window(db(), "t", c.window, "Moved", named);
    ASSERT_TRUE(target) << target.error();
    EXPECT_EQ(target->tab_count, 0);
    if (c.want_workspace == "new") {
      EXPECT_EQ(target->name, "Moved");
      EXPECT_EQ(target->sort_order, 0);
      // Window "w9" has no workspace, so "Moved" is created at position 0 and "t" is its first
      // tab.
      EXPECT_EQ(layout(target->id), "t:0*");
    } else {
      EXPECT_EQ(target->id, c.want_workspace == "first" ? first : second);
      // For the first workspace: old is at 4, so t gets 5, and old loses its active flag.
      EXPECT_EQ(layout(target->id), c.want_workspace == "first" ? "old:4 t:5*" : "old2:2 t:3*");
    }
    // u keeps position 1 and no tab at home becomes active in t's place.
    EXPECT_EQ(layout(home), "u:1");  // the workspace left behind is not touched
  }
}

TEST_F(TabsTest, MovingAnUnknownTabFailsButKeepsTheNewWorkspace) {
  // "w3" has no workspace, so "Personal" is made before the unknown tab is detected.
  auto moved = move_tab_to_window(db(), "ghost", "w3", "Personal", std::nullopt);
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), "tab not found: ghost");
  EXPECT_EQ(text("SELECT name FROM workspaces WHERE window_id = 'w3'"), "Personal");
}

}  // namespace
}  // namespace data
