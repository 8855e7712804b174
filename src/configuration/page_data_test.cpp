/*
 * Tests configuration_page_data on a test profile: a new profile against an emptied settings
 * table, each stored value against how its page member reads it, and the render arguments. The
 * page helper records a failed call as a test failure and returns a null value, so the test still
 * reaches its member checks.
 */
#include "configuration/page_data.h"

#include <gtest/gtest.h>

#include "data/settings.h"
#include "data/test_profile.h"
#include "rpc/json.h"

namespace configuration {
namespace {

class PageDataTest : public data::testing::ProfileTest {
 protected:
  rpc::Value page(const PageArgs& args = {}) {
    auto init = configuration_page_data(db(), args);
    EXPECT_TRUE(init) << init.error();
    return init.value_or(rpc::Value());
  }
  void set(std::string_view key, std::string_view value) { ASSERT_TRUE(data::set_setting(db(), key, value)); }
};

TEST_F(PageDataTest, EmptySettingsTableAndNewProfileDiffer) {
  const rpc::Value fresh = page();
  // True and 365 can only come from rows the new profile holds, because the page reads a missing
  // row as off and a missing period as 90.
  EXPECT_EQ(fresh["historyAutoClear"], true);
  EXPECT_EQ(fresh["historyRetentionDays"], 365);

  // With every row gone, each member shows its fallback for an absent key.
  sql("DELETE FROM settings");
  const rpc::Value empty = page();
  EXPECT_EQ(empty["themeId"], "orvanta-park");
  EXPECT_EQ(empty["homeUrl"], "orvanta://manifest");
  EXPECT_EQ(empty["searchEngine"], "duckduckgo");
  EXPECT_EQ(empty["tabLayout"], "top");
  EXPECT_EQ(empty["autoHideChrome"], false);
  EXPECT_EQ(empty["historyAutoClear"], false);
  EXPECT_EQ(empty["historyRetentionDays"], 90);
  EXPECT_EQ(empty["appLanguage"], "en");
  EXPECT_EQ(empty["dohEnabled"], true);
  EXPECT_EQ(empty["dohResolver"], "cloudflare");
  EXPECT_EQ(empty["dohCustomUrl"], "");
  EXPECT_EQ(empty["dohSupported"], true);
  EXPECT_EQ(empty["isDefaultBrowser"], false);
  EXPECT_EQ(empty["statusMessage"], "");
  EXPECT_TRUE(empty["statusOk"].is_null());
  EXPECT_EQ(empty["aiProvider"], "off");
  ASSERT_EQ(empty["themes"].size(), 15u);
  EXPECT_EQ(empty["themes"][2], (rpc::Value{{"id", "emerald-canopy"}, {"name", "Emerald Canopy"}}));
  // Members are written in ascending key order.
  std::string previous;
  // Starting from an empty string works because no key is empty, and each later key must sort
  // strictly after the one before.
  for (const auto& [key, value] : empty.items()) {
    EXPECT_LT(previous, key);
    previous = key;
  }
}

TEST_F(PageDataTest, StoredValuesAreReadLikeThePageExpects) {
  struct Case {
    const char* key;
    const char* stored;
    const char* member;
    rpc::Value want;
  };
  // Retention text must be an optional sign followed by digits only, so letters, a leading space
  // or a value past 64 bits all fall back to 90. The test expects doh_enabled text of false to
  // still read as enabled while 0 turns it off, and tab_layout to accept only lowercase bottom.
  const Case cases[] = {
      {"history_retention_days", "abc", "historyRetentionDays", 90},
      {"history_retention_days", "-5", "historyRetentionDays", -5},
      {"history_retention_days", "+30", "historyRetentionDays", 30},
      {"history_retention_days", " 30", "historyRetentionDays", 90},
      {"history_retention_days", "99999999999999999999", "historyRetentionDays", 90},
      {"doh_enabled", "false", "dohEnabled", true},
      {"doh_enabled", "0", "dohEnabled", false},
      {"chrome_auto_hide", "", "autoHideChrome", true},
      {"tab_layout", "Bottom", "tabLayout", "top"},
      {"tab_layout", "bottom", "tabLayout", "bottom"},
      {"theme", "calm-green", "themeId", "calm-green"},
      {"home_url", "\"><script>alert(1)</script>", "homeUrl", "\"><script>alert(1)</script>"},
  };
  // All cases run in order on one profile and each overwrites its key, so every check depends only
  // on the row just set.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
    set(c.key, c.stored);
    EXPECT_EQ(page()[c.member], c.want);
  }
}

// Render arguments of the wrong type are dropped where they are read (the
// app's commands test covers that).
TEST_F(PageDataTest, RenderArgumentsAreShown) {
  // status_ok set to false must show as false, which differs from the null the page shows when it
  // is absent.
  rpc::Value init = page({.is_default_browser = true, .status_message = "Saved!", .status_ok = false});
  EXPECT_EQ(init["isDefaultBrowser"], true);
  EXPECT_EQ(init["statusMessage"], "Saved!");
  EXPECT_EQ(init["statusOk"], false);
  init = page({});
  EXPECT_EQ(init["isDefaultBrowser"], false);
  EXPECT_EQ(init["statusMessage"], "");
  EXPECT_TRUE(init["statusOk"].is_null());
}

}  // namespace
}  // namespace configuration
