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
    auto opened = Core::open(dir_.path());
    ASSERT_TRUE(opened) << opened.error();
    core_ = std::move(*opened);
  }
  void set(std::string_view key, std::string_view value) {
    auto db = core_->db().lock();
    ASSERT_TRUE(db);
    ASSERT_TRUE(data::set_setting(**db, key, value));
  }
  std::string render(const rpc::Value& args = rpc::Value::object()) {
    auto r = dispatch(*core_, "render_configuration_page", args);
    EXPECT_TRUE(r) << r.error();
    return r ? r->value()["html"].get<std::string>() : "";
  }

  storage::testing::TempDir dir_;
  std::unique_ptr<Core> core_;
};

TEST_F(ConfigurationCommandsTest, PageIsTranslatedAndNeverHoldsTheKey) {
  set("ai_provider", "openai");
  set("ai_api_key", "sk-secret-legacy-123");
  set("app_language", "de");
  const std::string html = render();
  EXPECT_NE(html.find("<html lang=\"de\">"), std::string::npos);
  EXPECT_NE(html.find("<h2>Allgemein</h2>"), std::string::npos);
  EXPECT_NE(html.find("\"aiKeySaved\":true"), std::string::npos);
  EXPECT_EQ(html.find("sk-secret"), std::string::npos);
  // The first render moved the legacy key into its provider's key.
  auto key = dispatch(*core_, "get_setting", rpc::Value{{"key", "ai_key_openai"}});
  ASSERT_TRUE(key);
  EXPECT_EQ(key->value(), "sk-secret-legacy-123");
}

TEST_F(ConfigurationCommandsTest, StoredCalmGreenSelectsNoTheme) {
  set("theme", "calm-green");
  const std::string html = render();
  EXPECT_NE(html.find("\"themeId\":\"calm-green\""), std::string::npos);
  EXPECT_EQ(html.find("\" selected>Emerald"), std::string::npos);
  EXPECT_EQ(dispatch(*core_, "get_theme", rpc::Value())->value(), "emerald-canopy");
}

TEST_F(ConfigurationCommandsTest, PoisonedLockFailsEveryCommand) {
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
