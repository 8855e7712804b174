/*
 * Exercises the configuration commands through dispatch against a profile in a temporary
 * directory, with a fresh Core opened by SetUp for each test. set() writes raw settings under the
 * database lock, and render() returns the page HTML that the checks search for substrings.
 * reopen_at_version closes the Core, rewrites the stored schema version through a raw connection
 * and opens the profile again. The migrations above that version then run over the settings
 * written so far.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/dispatch.h"
#include "data/settings.h"
#include "rpc/json.h"
#include "storage/test_support.h"

namespace app {
namespace {

class ConfigurationCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A profile that fails to open aborts the test with its error.
    auto opened = Core::open(dir_.path());
    ASSERT_TRUE(opened) << opened.error();
    core_ = std::move(*opened);
  }
  void set(std::string_view key, std::string_view value) {
    // Taking the lock can fail, for instance once it is poisoned, and the assertion stops the
    // helper then.
    auto db = core_->db().lock();
    ASSERT_TRUE(db);
    ASSERT_TRUE(data::set_setting(**db, key, value));
  }
  // Closes the profile, marks it as of `version` and opens it again, which
  // runs the migration steps above that version.
  void reopen_at_version(int version) {
    // The Core is dropped first, so its own connection is closed before the raw connection edits
    // the version table.
    core_.reset();
    storage::Database raw = storage::testing::raw_open(dir_.path() / "orvanta.db");
    ASSERT_TRUE(raw.exec("UPDATE schema_version SET version = " + std::to_string(version)));
    SetUp();
  }
  std::string render(const rpc::Value& args = rpc::Value::object()) {
    auto r = dispatch(*core_, "render_configuration_page", args);
    EXPECT_TRUE(r) << r.error();
    // A failed dispatch yields "", so the substring checks that follow fail instead of reading a
    // missing member.
    return r ? r->value()["html"].get<std::string>() : "";
  }

  storage::testing::TempDir dir_;
  std::unique_ptr<Core> core_;
};

TEST_F(ConfigurationCommandsTest, PageIsTranslatedAndNeverHoldsTheKey) {
  set("ai_provider", "openai");
  set("ai_api_key", "sk-secret-legacy-123");
  set("app_language", "de");
  // Version 11 makes the migrations after it run over the legacy ai_provider and ai_api_key
  // settings.
  reopen_at_version(11);
  const std::string html = render();
  EXPECT_NE(html.find("<html lang=\"de\">"), std::string::npos);
  EXPECT_NE(html.find("<h2>Allgemein</h2>"), std::string::npos);
  EXPECT_NE(html.find("\"aiKeySaved\":true"), std::string::npos);
  // The page shows only that a key is saved; the key text itself never appears.
  EXPECT_EQ(html.find("sk-secret"), std::string::npos);
  // Opening the profile moved the legacy key into its provider's key.
  auto key = dispatch(*core_, "get_setting", rpc::Value{{"key", "ai_key_openai"}});
  ASSERT_TRUE(key);
  EXPECT_EQ(key->value(), "sk-secret-legacy-123");
}

TEST_F(ConfigurationCommandsTest, StoredCalmGreenSelectsNoTheme) {
  set("theme", "calm-green");
  const std::string html = render();
  EXPECT_NE(html.find("\"themeId\":\"calm-green\""), std::string::npos);
  // The raw stored id reaches the page data unchanged but selects no option.
  EXPECT_EQ(html.find("\" selected>Emerald"), std::string::npos);
  // get_theme answers the normalized id instead.
  EXPECT_EQ(dispatch(*core_, "get_theme", rpc::Value())->value(), "emerald-canopy");
}

TEST_F(ConfigurationCommandsTest, RenderArgumentsOfTheWrongTypeCountAsAbsent) {
  // Values of the right types pass through to the page data as given.
  std::string html = render({{"isDefaultBrowser", true}, {"statusMessage", "Saved!"}, {"statusOk", false}});
  EXPECT_NE(html.find("\"isDefaultBrowser\":true"), std::string::npos);
  EXPECT_NE(html.find("\"statusMessage\":\"Saved!\""), std::string::npos);
  EXPECT_NE(html.find("\"statusOk\":false"), std::string::npos);
  // A string, a number and an integer of the wrong types give false, "" and null.
  html = render({{"isDefaultBrowser", "true"}, {"statusMessage", 5}, {"statusOk", 1}});
  EXPECT_NE(html.find("\"isDefaultBrowser\":false"), std::string::npos);
  EXPECT_NE(html.find("\"statusMessage\":\"\""), std::string::npos);
  EXPECT_NE(html.find("\"statusOk\":null"), std::string::npos);
}

TEST_F(ConfigurationCommandsTest, PoisonedLockFailsEveryCommand) {
  // Once the lock is poisoned, every command must fail with the lock's error. The arguments carry
  // theme and provider so that set_theme and ai_remove_provider reach the lock instead of failing
  // on a missing argument.
  core_->db().poison();
  for (const char* cmd : {"render_configuration_page", "save_configuration", "reset_configuration", "get_theme",
                          "set_theme", "ai_remove_provider"}) {
    SCOPED_TRACE(cmd);
    auto r = dispatch(*core_, cmd, rpc::Value{{"theme", "x"}, {"provider", "groq"}});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "database lock poisoned");
  }
}

}  // namespace
}  // namespace app
