/*
 * Tests the shortcut store on a test profile. They cover the order of the input checks, that a
 * rejected call writes nothing, where new tiles go after a gap, keeping or clearing a picture on
 * update, and the errors for unknown ids.
 */
#include "data/home_shortcuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/test_profile.h"

namespace data {
namespace {

using HomeShortcutsTest = testing::ProfileTest;

// Pads an image data-URL prefix with 'A' to exactly `bytes` characters. The prefix counts toward
// the size, so image_of_size(kMaxIconDataBytes) sits exactly at the limit.
std::string image_of_size(std::size_t bytes) {
  std::string s = "data:image/png;base64,";
  s.resize(bytes, 'A');
  return s;
}

TEST_F(HomeShortcutsTest, ChecksRunInOrderBeforeAnyWrite) {
  const std::string kTooLarge = "Icon image is too large \u2014 choose a smaller image (under ~380 KB).";
  struct Case {
    std::string name;
    std::string url;
    std::optional<std::string> icon;
    std::string want_error;  // empty: accepted
  };
  // "spaces only" mixes a tab with U+3000, which the Unicode trim also removes, leaving an empty
  // URL. "large and not an image" is both oversized and of the wrong type, and it gets the type
  // message because the type is checked first.
  const Case kCases[] = {
      {"spaces only", " \t\u3000 ", std::nullopt, "Enter a URL for the shortcut."},
      {"empty url before bad icon", "", "x", "Enter a URL for the shortcut."},
      {"no scheme is fine", "example.com", std::nullopt, ""},
      {"empty icon", "u", "", ""},
      {"prefix only", "u", "data:image/", ""},
      {"capital prefix", "u", "DATA:IMAGE/png;base64,AA", "Icon must be an image file."},
      {"other type", "u", "data:text/plain,hi", "Icon must be an image file."},
      {"too short", "u", "data:image", "Icon must be an image file."},
      {"largest", "u", image_of_size(kMaxIconDataBytes), ""},
      {"one byte more", "u", image_of_size(kMaxIconDataBytes + 1), kTooLarge},
      {"large and not an image", "u", std::string(kMaxIconDataBytes + 1, 'x'), "Icon must be an image file."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    sql("DELETE FROM home_shortcuts");
    auto saved = upsert_home_shortcut(db(), std::nullopt, c.url, "T", c.icon);
    if (c.want_error.empty()) {
      ASSERT_TRUE(saved) << saved.error();
      // An accepted call without an icon stores and returns the empty text.
      EXPECT_EQ(saved->icon_data, c.icon.value_or(""));
    } else {
      ASSERT_FALSE(saved);
      EXPECT_EQ(saved.error(), c.want_error);
      // Every rejected case must leave the table empty.
      EXPECT_EQ(text("SELECT count(*) FROM home_shortcuts"), "0");
    }
  }
}

TEST_F(HomeShortcutsTest, NewTilesGoLastAndGapsStay) {
  EXPECT_TRUE(list_home_shortcuts(db())->empty());
  std::vector<std::string> ids;
  for (const char* url : {"a", "b", "c"}) {
    ids.push_back(upsert_home_shortcut(db(), std::nullopt, url, "", std::nullopt)->id);
  }
  ASSERT_TRUE(delete_home_shortcut(db(), ids[1]));
  // Deleting b frees position 1, leaving 0 and 2, so MAX+1 gives 3. The URL loses its surrounding
  // spaces and newline, while the title keeps its spaces.
  auto next = upsert_home_shortcut(db(), std::nullopt, "  https://d.example \n", "  D  ", std::nullopt);
  ASSERT_TRUE(next) << next.error();
  EXPECT_EQ(next->sort_order, 3);
  EXPECT_EQ(next->url, "https://d.example");
  EXPECT_EQ(next->title, "  D  ");
  std::vector<std::string> grid;
  const auto tiles = list_home_shortcuts(db());
  for (const auto& s : tiles.value()) grid.push_back(s.url + "@" + std::to_string(s.sort_order));
  // Positions are never renumbered, so the gap at 1 remains in the grid.
  EXPECT_EQ(grid, (std::vector<std::string>{"a@0", "c@2", "https://d.example@3"}));
}

TEST_F(HomeShortcutsTest, UpdateKeepsOrReplacesThePicture) {
  const std::string icon = "data:image/png;base64,AAAA";
  const std::string id = upsert_home_shortcut(db(), std::nullopt, "a", "A", icon)->id;
  ASSERT_TRUE(upsert_home_shortcut(db(), std::nullopt, "b", "B", std::nullopt));

  // Passing no icon keeps the stored one, and the tile stays at position 0 even though b was added
  // after it.
  auto kept = upsert_home_shortcut(db(), id, " a2 ", "A2", std::nullopt);
  ASSERT_TRUE(kept) << kept.error();
  EXPECT_EQ(kept->url, "a2");
  EXPECT_EQ(kept->icon_data, icon);
  EXPECT_EQ(kept->sort_order, 0);

  // The empty text is an accepted icon and clears the stored picture.
  auto removed = upsert_home_shortcut(db(), id, "a3", "A3", "");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->icon_data, "");
  EXPECT_EQ(text("SELECT url || '|' || title || '|' || icon_data FROM home_shortcuts WHERE id = '" + id + "'"),
            "a3|A3|");
}

TEST_F(HomeShortcutsTest, UnknownIdsFailWithoutCreatingAnything) {
  auto updated = upsert_home_shortcut(db(), std::string("nope"), "u", "t", std::nullopt);
  ASSERT_FALSE(updated);
  // The update itself runs without error and changes nothing; this failure comes from the
  // read-back finding no row.
  EXPECT_EQ(updated.error(), "Query returned no rows");
  EXPECT_TRUE(updated.error().is_not_found());
  auto deleted = delete_home_shortcut(db(), "nope");
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error(), "shortcut not found");
  EXPECT_EQ(text("SELECT count(*) FROM home_shortcuts"), "0");
}

}  // namespace
}  // namespace data
