/*
 * Drives save_configuration and reset_configuration against a test profile whose settings table is
 * emptied before each test, then reads values back with data::get_setting, counts rows, or
 * snapshots the whole table with SQL. Saves go through a fixture helper whose reachability check
 * always answers false, and expected answers are built by answer() from the saved flag and the
 * status message. The last test installs write-refusing triggers to show that a failed write
 * leaves every row as it was.
 */
#include "configuration/save.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "data/settings.h"
#include "data/test_profile.h"
#include "rpc/json.h"

namespace configuration {
namespace {

// Status messages of the two refused-field answers, compared whole, so any change of wording must
// be made here too.
constexpr std::string_view kBadAddress = "The address was not saved. It must start with http:// or https://.";
constexpr std::string_view kBadKey = "The API key was not saved. Paste it again with no spaces or line breaks.";

class SaveConfigurationTest : public data::testing::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    // Only the keys a test looks at are compared, so start from an empty table.
    sql("DELETE FROM settings");
  }
  rpc::Json save(const rpc::Value& args) {
    // The reachability check answers false for every address, which is why saving the ollama
    // provider below gets the could-not-reach message.
    auto r = save_configuration(db(), args, [](std::string_view) { return false; });
    // A store error fails the test here; the empty Json that value_or then returns never equals an
    // expected answer, so the caller's comparison fails as well.
    EXPECT_TRUE(r) << r.error();
    return r.value_or(rpc::Json());
  }
  std::optional<std::string> get(std::string_view key) {
    auto v = data::get_setting(db(), key);
    EXPECT_TRUE(v);
    return v.value_or(std::nullopt);
  }
  std::string count() { return text("SELECT count(*) FROM settings"); }
};

// Builds the expected answer as JSON text: statusOk always equals saved, and the message is pasted
// in unescaped, so it must hold no quotes or backslashes.
rpc::Json answer(bool saved, std::string_view message) {
  return rpc::Json::parse(std::string("{\"saved\":") + (saved ? "true" : "false") + ",\"statusMessage\":\"" +
                          std::string(message) + "\",\"statusOk\":" + (saved ? "true" : "false") + "}");
}

TEST_F(SaveConfigurationTest, GeneralValuesBecomeText) {
  struct Case {
    const char* args;
    const char* key;
    std::optional<std::string> want;
  };
  // The unknown layout "left" is stored as "top"; booleans and the number become "1", "0" and
  // "30"; null and the array skip the member; home_url keeps its spaces; app_language is not
  // stored by a save, and ai_model alone is not stored because no provider was sent.
  const Case cases[] = {
      {R"({"tab_layout": "left"})", "tab_layout", "top"},
      {R"({"tab_layout": "bottom"})", "tab_layout", "bottom"},
      {R"({"chrome_auto_hide": true})", "chrome_auto_hide", "1"},
      {R"({"doh_enabled": false})", "doh_enabled", "0"},
      {R"({"history_retention_days": 30})", "history_retention_days", "30"},
      {R"({"theme": null})", "theme", std::nullopt},
      {R"({"theme": ["x"]})", "theme", std::nullopt},
      {R"({"theme": "Neon-Dusk"})", "theme", "Neon-Dusk"},
      {R"({"home_url": "  x  "})", "home_url", "  x  "},
      {R"({"app_language": "de"})", "app_language", std::nullopt},
      {R"({"ai_model": "gpt-4.1-mini"})", "ai_model", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Emptied for each case, so get reads only what this case wrote.
    sql("DELETE FROM settings");
    EXPECT_EQ(save(rpc::Value::parse(c.args)), answer(true, "Configuration saved."));
    EXPECT_EQ(get(c.key), c.want);
  }
  // Arguments that are not an object, or an empty object, still answer success and write no row.
  for (const char* args : {"[]", "{}", "\"x\"", "null"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(save(rpc::Value::parse(args)), answer(true, "Configuration saved."));
    EXPECT_EQ(count(), "0");
  }
}

TEST_F(SaveConfigurationTest, BadAddressStopsBeforeAnythingIsStored) {
  // Each object also holds a key that would be stored (home_url or theme, plus ai_provider in the
  // second); since the ai_ keys are visited first, the refused address ends the save before any of
  // them.
  for (const char* args : {R"({"ai_base_url": "ftp://x", "home_url": "x"})",
                           R"({"ai_provider": "ollama", "ai_base_url": "http://127.0.0.1 :1", "theme": "neon-dusk"})"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(save(rpc::Value::parse(args)), answer(false, kBadAddress));
    EXPECT_EQ(count(), "0");
  }
}

TEST_F(SaveConfigurationTest, KeyWithInnerSpaceIsNotStoredButTheRestIs) {
  const rpc::Json r = save(
      {{"ai_provider", "openai"}, {"ai_model", " gpt-4.1-mini "}, {"ai_api_key", "abc def"}, {"home_url", "h"}});
  // The refused key turns the answer into a failure, yet the provider, the trimmed model under
  // ai_model_openai and home_url are stored; the provider's key stays absent while the active key
  // ai_api_key is stored empty.
  EXPECT_EQ(r, answer(false, kBadKey));
  EXPECT_EQ(get("ai_provider"), "openai");
  EXPECT_EQ(get("ai_model_openai"), "gpt-4.1-mini");
  EXPECT_EQ(get("ai_key_openai"), std::nullopt);
  EXPECT_EQ(get("ai_api_key"), "");
  EXPECT_EQ(get("home_url"), "h");
  // The error text never holds the key.
  EXPECT_EQ(r.dump().find("abc"), std::string::npos);
}

TEST_F(SaveConfigurationTest, ProviderSavesTheAcceptedAiFields) {
  // The key " key-1 " is stored trimmed, both under the provider's own name and as the active key.
  EXPECT_EQ(save({{"ai_provider", "mistral"}, {"ai_api_key", " key-1 "}, {"ai_model", "mistral-small-latest"}}),
            answer(true, "Configuration saved. Mistral is ready."));
  EXPECT_EQ(get("ai_key_mistral"), "key-1");
  EXPECT_EQ(get("ai_api_key"), "key-1");
  // An unacceptable provider is ignored, and with it the other AI fields.
  EXPECT_EQ(save({{"ai_provider", "Mistral"}, {"ai_api_key", "other"}}), answer(true, "Configuration saved."));
  EXPECT_EQ(get("ai_key_mistral"), "key-1");
  EXPECT_EQ(save({{"ai_provider", "ollama"}}),
            answer(true,
                   "Configuration saved, but Orvanta could not reach Ollama. Install or open the Ollama app, or "
                   "choose another AI."));
  // No address was sent, yet the default Ollama address is stored.
  EXPECT_EQ(get("ai_base_url"), "http://127.0.0.1:11434");
}

TEST_F(SaveConfigurationTest, ResetWritesTheTenDefaults) {
  // Seeds one setting reset must keep (theme) and two it must overwrite.
  sql("INSERT INTO settings VALUES ('theme', 'neon-dusk'), ('tab_layout', 'bottom'), ('ad_block_allowlist', 'a.com')");
  auto r = reset_configuration(db());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->dump(), R"({"reset":true})");
  const std::map<std::string, std::string> want = {
      {"home_url", "orvanta://manifest"}, {"search_engine", "duckduckgo"},     {"chrome_auto_hide", "0"},
      {"ad_blocking_enabled", "1"},       {"tracking_protection_mode", "standard"},
      {"fingerprint_blocking_enabled", "0"}, {"history_auto_clear_enabled", "0"},
      {"history_retention_days", "90"},   {"tab_layout", "top"},              {"ad_block_allowlist", ""},
  };
  for (const auto& [key, value] : want) EXPECT_EQ(get(key), value) << key;
  EXPECT_EQ(get("theme"), "neon-dusk");
  EXPECT_EQ(count(), "11");
}

// A save or reset commits all its writes or none: when a later write fails,
// the earlier ones are undone as well.
TEST_F(SaveConfigurationTest, AFailingWriteLeavesEverySettingAsItWas) {
  // Seeded so the snapshot is not empty and the saved provider differs from the stored one.
  sql("INSERT INTO settings (key, value) VALUES ('home_url', 'before'), ('ai_provider', 'off')");
  // Triggers on both events refuse tab_layout and ai_api_key whether the row is new or already
  // present.
  for (std::string_view event : {"INSERT ON settings", "UPDATE ON settings"}) {
    storage::testing::refuse_writes(db(), event, "new.key IN ('tab_layout', 'ai_api_key')");
  }
  // Every key=value pair in key order, so any changed, added or removed row alters the text.
  const std::string kAll = "SELECT group_concat(key || '=' || value, ';') FROM (SELECT * FROM settings ORDER BY key)";
  const std::string before = text(kAll);
  const char* kSaves[] = {
      R"({"home_url": "after", "tab_layout": "top"})",  // tab_layout is written after home_url
      R"({"ai_provider": "gemini", "ai_api_key": "sk-1", "home_url": "after"})",  // the active key comes last
  };
  for (const char* args : kSaves) {
    SCOPED_TRACE(args);
    // Called directly, not through save(), because the fixture helper expects success.
    auto saved = save_configuration(db(), rpc::Value::parse(args), [](std::string_view) { return true; });
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "write refused");
    EXPECT_EQ(text(kAll), before);
  }
  // Reset writes tab_layout among its ten defaults, so it meets the same refusal.
  auto reset = reset_configuration(db());
  ASSERT_FALSE(reset);
  EXPECT_EQ(reset.error(), "write refused");
  EXPECT_EQ(text(kAll), before);
  EXPECT_FALSE(db().in_transaction());
}

}  // namespace
}  // namespace configuration
