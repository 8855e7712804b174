// The vault page as the shell receives it: the page data embedded in the
// document for each state of the vault, and a document that never carries
// the placeholder and is never translated.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "process.h"

namespace e2e {
namespace {

using nlohmann::ordered_json;

// Each test gets a fresh data directory and its own service process. The process starts in the
// constructor, so SetUp can read its first line.
class VaultPageTest : public ::testing::Test {
 protected:
  VaultPageTest() : service_(service_binary(), {"--data-dir", dir_.path().string()}) {}
  // The first output line is consumed here, so each `call` then reads the answer to its own
  // request.
  void SetUp() override { ASSERT_TRUE(service_.read_line()); }

  // The `ok` member of the answer to `cmd` with `args`; fails the test on an error answer.
  ordered_json call(const std::string& cmd, const ordered_json& args = ordered_json::object()) {
    // Ids rise from 1 within each test. The answer is taken to be the next output line, and its id
    // is not checked.
    ordered_json request = {{"id", ++id_}, {"cmd", cmd}, {"args", args}};
    EXPECT_TRUE(service_.write(request.dump() + "\n"));
    const auto line = service_.read_line();
    if (!line) {
      ADD_FAILURE() << "no answer to " << cmd;
      return nullptr;
    }
    ordered_json answer = ordered_json::parse(*line);
    EXPECT_TRUE(answer.contains("ok")) << *line;
    // Yields null when the answer has no `ok` member, after the EXPECT above has recorded the
    // failure.
    return answer.value("ok", ordered_json());
  }

  std::string html(const ordered_json& args = ordered_json::object()) {
    const ordered_json page = call("render_vault_page", args);
    // Empty when the answer is not an object with a string `html`, so the callers' comparisons
    // fail rather than throw.
    return page.is_object() && page["html"].is_string() ? page["html"].get<std::string>() : "";
  }

  // The page data of a rendered page, as the text the page decodes.
  std::string init(const ordered_json& args = ordered_json::object()) {
    const std::string document = html(args);
    constexpr std::string_view kStatement = "const INIT_B64 = \"";
    const auto from = document.find(kStatement);
    if (from == std::string::npos) return "no INIT_B64 statement";
    const auto start = from + kStatement.size();
    // The base64 text runs up to the next double quote. If decoding fails, the decoder's error
    // text is returned, and it then shows in the failed comparison.
    auto decoded = base::base64_decode(std::string_view(document).substr(start, document.find('"', start) - start));
    return decoded ? *decoded : decoded.error();
  }

  void save(const std::string& id, const std::string& title) {
    // Stores one entry with a single secret field. The timestamps are left empty.
    call("vault_save_entry", {{"entry",
                               {{"id", id}, {"title", title}, {"site_url", "https://" + id + ".example/"},
                                {"fields", {{{"id", "f1"}, {"label", "User"}, {"value", "v"}, {"kind", "secret"}}}},
                                {"related_urls", {id + ".example.net"}}, {"created_at", ""}, {"updated_at", ""}}}});
  }

  // Declared before `service_` so that the directory exists when the constructor starts the
  // process with it.
  TempDir dir_;
  Process service_;
  int id_ = 0;
};

TEST_F(VaultPageTest, PageDataFollowsTheVaultsState) {
  EXPECT_EQ(init(), R"({"configured":false,"unlocked":false,"entry_count":0,"entries":[],"unreadable_entry_ids":[],)"
                    R"("edit_entry":null,)"
                    R"("status_message":"","status_ok":true})");
  call("vault_setup", {{"masterPassword", "Page pass 1"}});
  for (const char* id : {"a", "b", "c"}) save(id, std::string("Title ") + id);
  call("vault_lock");
  // While locked, entry_count is still 3, but entries stay empty and edit_entry stays null even
  // though editId names a stored entry. The status arguments pass through unchanged.
  EXPECT_EQ(init({{"statusMessage", "Incorrect master password"}, {"statusOk", false}, {"editId", "a"}}),
            R"({"configured":true,"unlocked":false,"entry_count":3,"entries":[],"unreadable_entry_ids":[],)"
            R"("edit_entry":null,)"
            R"("status_message":"Incorrect master password","status_ok":false})");

  call("vault_unlock", {{"masterPassword", "Page pass 1"}});
  const ordered_json state = call("vault_get_state");
  const ordered_json entry = call("vault_get_entry", {{"id", "b"}});
  // statusOk is not passed here, and the expected status_ok is true.
  const ordered_json unlocked = ordered_json::parse(init({{"editId", "b"}, {"statusMessage", "Saved"}}));
  // Both sides are dumped from ordered_json, so key order is part of the check. entries and
  // edit_entry must equal what vault_get_state and vault_get_entry return.
  EXPECT_EQ(unlocked.dump(), ordered_json({{"configured", true}, {"unlocked", true}, {"entry_count", 3},
                                           {"entries", state["entries"]}, {"unreadable_entry_ids", ordered_json::array()},
                                           {"edit_entry", entry},
                                           {"status_message", "Saved"}, {"status_ok", true}})
                                 .dump());
  // An unknown id and an empty id both yield a null edit_entry.
  for (const ordered_json& args : {ordered_json{{"editId", "nope"}}, ordered_json{{"editId", ""}}}) {
    EXPECT_TRUE(ordered_json::parse(init(args))["edit_entry"].is_null()) << args.dump();
  }
}

TEST_F(VaultPageTest, DocumentHasNoPlaceholderAndStaysEnglish) {
  const std::string english = html();
  EXPECT_TRUE(english.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n")) << english.substr(0, 80);
  EXPECT_NE(english.find("<title>Orvanta Vault</title>"), std::string::npos);
  EXPECT_EQ(english.find("{{init_b64}}"), std::string::npos);
  // After app_language is set to de, the document must be byte-for-byte the one rendered before.
  call("set_setting", {{"key", "app_language"}, {"value", "de"}});
  EXPECT_EQ(html(), english);
}

}  // namespace
}  // namespace e2e
