#include "ai_settings/provider_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/settings.h"
#include "data/test_profile.h"
#include "rpc/json.h"

namespace ai_settings {
namespace {

class AiSettingsTest : public data::testing::ProfileTest {
 protected:
  void set(std::string_view key, std::string_view value) { ASSERT_TRUE(data::set_setting(db(), key, value)); }
  // The stored value, or "<none>".
  std::string get(std::string_view key) {
    auto v = data::get_setting(db(), key);
    EXPECT_TRUE(v);
    return v && *v ? **v : "<none>";
  }
  std::string save(std::string_view provider, std::string_view model = "", std::string_view address = "",
                   std::optional<std::string_view> key = std::nullopt, bool reachable = false) {
    auto r = save_ai_provider(db(), provider, model, address, key, [&](std::string_view a) {
      checked.emplace_back(a);
      return reachable;
    });
    EXPECT_TRUE(r) << r.error();
    return r.value_or("");
  }
  rpc::Value page() {
    rpc::Value init = rpc::Value::object();
    auto ok = add_page_members(db(), init);
    EXPECT_TRUE(ok) << ok.error();
    return init;
  }

  std::vector<std::string> checked;  // addresses the reachability check was asked about
};

TEST_F(AiSettingsTest, NothingSavedShowsEveryProviderUnready) {
  const rpc::Value init = page();
  EXPECT_EQ(init["aiProvider"], "off");
  EXPECT_EQ(init["aiModel"], "");
  EXPECT_EQ(init["aiBaseUrl"], "");
  EXPECT_EQ(init["aiKeySaved"], false);
  EXPECT_EQ(init["aiBases"], (rpc::Value{{"ollama", ""}}));
  ASSERT_EQ(init["aiReady"].size(), 6u);
  for (const auto& [id, ready] : init["aiReady"].items()) EXPECT_EQ(ready, false) << id;
  for (const auto& [id, model] : init["aiModels"].items()) EXPECT_EQ(model, "") << id;
}

TEST_F(AiSettingsTest, LegacySingleProviderProfilesMoveIntoPerProviderKeys) {
  set("ai_provider", "openai");
  set("ai_api_key", "sk-legacy");
  set("ai_model", "gpt-4o");
  // Before migrating, the active copies already make OpenAI ready.
  EXPECT_EQ(page()["aiReady"]["openai"], true);
  ASSERT_TRUE(migrate_legacy_ai_settings(db()));
  EXPECT_EQ(get("ai_key_openai"), "sk-legacy");
  EXPECT_EQ(get("ai_model_openai"), "gpt-4o");
  // A second run changes nothing, even after the active copies change.
  set("ai_api_key", "sk-other");
  ASSERT_TRUE(migrate_legacy_ai_settings(db()));
  EXPECT_EQ(get("ai_key_openai"), "sk-legacy");
  const rpc::Value init = page();
  EXPECT_EQ(init["aiKeySaved"], true);
  EXPECT_EQ(init["aiModel"], "gpt-4o");
  EXPECT_EQ(init["aiReady"]["groq"], false);
}

TEST_F(AiSettingsTest, LegacyOllamaProfilesBecomeReady) {
  set("ai_provider", "ollama");
  set("ai_model", "mistral");
  set("ai_base_url", "http://10.0.0.2:11434");
  ASSERT_TRUE(migrate_legacy_ai_settings(db()));
  EXPECT_EQ(get("ai_model_ollama"), "mistral");
  EXPECT_EQ(get("ai_base_ollama"), "http://10.0.0.2:11434");
  EXPECT_EQ(get("ai_ready_ollama"), "1");
  const rpc::Value init = page();
  EXPECT_EQ(init["aiBases"]["ollama"], "http://10.0.0.2:11434");
  EXPECT_EQ(init["aiModels"]["ollama"], "mistral");
}

TEST_F(AiSettingsTest, BlankLegacyValuesMigrateNothing) {
  set("ai_provider", "ollama");
  set("ai_model", " ");
  ASSERT_TRUE(migrate_legacy_ai_settings(db()));
  EXPECT_EQ(get("ai_ready_ollama"), "<none>");
  set("ai_provider", "groq");
  set("ai_api_key", "\t");
  ASSERT_TRUE(migrate_legacy_ai_settings(db()));
  EXPECT_EQ(get("ai_key_groq"), "<none>");
}

TEST_F(AiSettingsTest, OllamaDefaultsFillWhatWasNotSent) {
  EXPECT_EQ(save("ollama"),
            "Configuration saved, but Orvanta could not reach Ollama. Install or open the Ollama app, or "
            "choose another AI.");
  EXPECT_EQ(checked, std::vector<std::string>{"http://127.0.0.1:11434"});
  for (const auto& [key, want] : std::map<std::string, std::string>{{"ai_model_ollama", "llama3.2"},
                                                                     {"ai_base_ollama", "http://127.0.0.1:11434"},
                                                                     {"ai_ready_ollama", "1"},
                                                                     {"ai_provider", "ollama"},
                                                                     {"ai_model", "llama3.2"},
                                                                     {"ai_base_url", "http://127.0.0.1:11434"},
                                                                     {"ai_api_key", ""}}) {
    EXPECT_EQ(get(key), want) << key;
  }
  // A later save without an address keeps the saved one.
  set("ai_base_ollama", "http://10.1.1.1:9");
  EXPECT_EQ(save("ollama", " phi3 ", "", "ignored-key", true), "Configuration saved. Ollama is ready.");
  EXPECT_EQ(checked.back(), "http://10.1.1.1:9");
  EXPECT_EQ(get("ai_model"), "phi3");
  EXPECT_EQ(get("ai_api_key"), "");
  EXPECT_EQ(get("ai_key_ollama"), "<none>");
}

TEST_F(AiSettingsTest, KeyProvidersAreReadyOnlyWithAKey) {
  EXPECT_EQ(save("groq", "llama-3"), "Configuration saved. This AI still needs an API key.");
  EXPECT_EQ(get("ai_api_key"), "");
  EXPECT_EQ(get("ai_provider"), "groq");
  EXPECT_EQ(save("gemini", "gemini-3.8-flash", "", "AIza-1"), "Configuration saved. Google Gemini is ready.");
  EXPECT_EQ(get("ai_api_key"), "AIza-1");
  EXPECT_EQ(get("ai_model_gemini"), "gemini-3.8-flash");
  EXPECT_TRUE(checked.empty());
  // Switching away and back needs no new key.
  EXPECT_EQ(save("off"), "Configuration saved.");
  EXPECT_EQ(get("ai_api_key"), "");
  EXPECT_EQ(get("ai_key_gemini"), "AIza-1");
  EXPECT_EQ(save("gemini", "gemini-3.8-flash"), "Configuration saved. Google Gemini is ready.");
  EXPECT_EQ(get("ai_api_key"), "AIza-1");
  // An empty key erases the saved one.
  EXPECT_EQ(save("gemini", "", "", ""), "Configuration saved. This AI still needs an API key.");
  EXPECT_EQ(get("ai_key_gemini"), "");
  EXPECT_EQ(get("ai_api_key"), "");
}

TEST_F(AiSettingsTest, RemovingAProviderForgetsItAndTurnsItOff) {
  ASSERT_EQ(save("anthropic", "claude-sonnet-5-5", "", "sk-ant"), "Configuration saved. Claude is ready.");
  ASSERT_EQ(save("ollama", "", "", std::nullopt, true), "Configuration saved. Ollama is ready.");

  auto removed = remove_ai_provider(db(), "anthropic");
  ASSERT_TRUE(removed);
  EXPECT_EQ(*removed, "Claude was removed from this device.");
  EXPECT_EQ(get("ai_key_anthropic"), "");
  EXPECT_EQ(get("ai_provider"), "ollama");  // not the active one

  removed = remove_ai_provider(db(), "ollama");
  ASSERT_TRUE(removed);
  EXPECT_EQ(*removed, "Ollama was removed from this device.");
  for (const char* key : {"ai_ready_ollama", "ai_model_ollama", "ai_base_ollama", "ai_api_key", "ai_model",
                          "ai_base_url"}) {
    EXPECT_EQ(get(key), "") << key;
  }
  EXPECT_EQ(get("ai_provider"), "off");
  EXPECT_EQ(page()["aiReady"]["ollama"], false);

  for (const char* bad : {"off", "OpenAI", ""}) {
    auto r = remove_ai_provider(db(), bad);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), std::string("unknown AI provider `") + bad + "`");
  }
}

// Saving and removing commit all their writes or none: when the last write
// (the active address) fails, the earlier ones are undone as well.
TEST_F(AiSettingsTest, AFailingWriteLeavesTheSettingsAsTheyWere) {
  save("gemini", "gemini-x", "", "sk-1");
  for (std::string_view event : {"INSERT ON settings", "UPDATE ON settings"}) {
    storage::testing::refuse_writes(db(), event, "new.key = 'ai_base_url'");
  }
  const std::string kAll = "SELECT group_concat(key || '=' || value, ';') FROM (SELECT * FROM settings ORDER BY key)";
  const std::string before = text(kAll);
  auto saved = save_ai_provider(db(), "groq", "m", "", "sk-2", [](std::string_view) { return true; });
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "write refused");
  EXPECT_EQ(text(kAll), before);
  auto removed = remove_ai_provider(db(), "gemini");
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), "write refused");
  EXPECT_EQ(text(kAll), before);
  EXPECT_EQ(get("ai_key_gemini"), "sk-1");
}

}  // namespace
}  // namespace ai_settings
