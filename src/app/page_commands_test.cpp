// The render commands of the privacy, history, bookmarks and network tools
// pages, driven through the dispatcher on a real profile.
#include <gtest/gtest.h>

#include <string>

#include "app/dispatch.h"
#include "base/base64.h"
#include "data/settings.h"
#include "storage/test_support.h"

namespace app {
namespace {

class PageCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    auto core = Core::open(dir_.path());
    ASSERT_TRUE(core) << core.error();
    core_ = std::move(*core);
  }

  void set(const char* key, const char* value) {
    auto db = core_->db().lock();
    ASSERT_TRUE(db);
    ASSERT_TRUE(data::set_setting(**db, key, value));
  }

  rpc::Json call(const char* cmd, const char* args = "{}") {
    auto r = dispatch(*core_, cmd, rpc::Value::parse(args));
    EXPECT_TRUE(r) << cmd << ": " << r.error();
    return r ? *r : rpc::Json();
  }

  std::string html(const char* cmd, const char* args = "{}") {
    const rpc::Json reply = call(cmd, args);
    EXPECT_EQ(reply.size(), 1u);
    return reply.value("html", "");
  }

  // The page data a fixed template carries, decoded.
  std::string init_of(const std::string& page) {
    const std::string marker = "const INIT_B64 = \"";
    const std::size_t from = page.find(marker) + marker.size();
    auto decoded = base::base64_decode(page.substr(from, page.find('"', from) - from));
    return decoded ? *decoded : "<bad base64>";
  }

  storage::testing::TempDir dir_;
  std::unique_ptr<Core> core_;
};

TEST_F(PageCommandsTest, PrivacyPageReadsTheStoredProtectionAndTheAllowlist) {
  EXPECT_EQ(init_of(html("render_privacy_page")),
            R"({"adBlockingEnabled":true,"blocked":[],"clamavInstalled":false,"downloadScanEnabled":false,)"
            R"("fingerprintBlockingEnabled":false,"forgetOnQuit":false,"host":"","privateMode":false,"section":"",)"
            R"("siteAllowlisted":false,"statusMessage":"","statusOk":true,"trackingProtectionMode":"standard"})");

  // Flags are off only for exactly "0"; the mode is passed on as stored.
  set("ad_blocking_enabled", "0");
  set("tracking_protection_mode", "Strict");
  set("fingerprint_blocking_enabled", "yes");
  set("private_mode", "1");
  set("forget_on_quit", "false");
  call("set_site_allowlisted", R"({"host":"news.example","allowlisted":true})");
  EXPECT_EQ(init_of(html("render_privacy_page", R"({"host":"News.Example","section":"blocked"})")),
            R"({"adBlockingEnabled":false,"blocked":[],"clamavInstalled":false,"downloadScanEnabled":false,)"
            R"("fingerprintBlockingEnabled":true,"forgetOnQuit":true,"host":"News.Example","privateMode":true,)"
            R"("section":"blocked","siteAllowlisted":true,"statusMessage":"","statusOk":true,)"
            R"("trackingProtectionMode":"Strict"})");
}

TEST_F(PageCommandsTest, ListPagesEmbedTheStoredRows) {
  call("record_visit", R"({"url":"https://www.example.org/a","title":"A </script> title"})");
  const std::string history = html("render_history_page");
  EXPECT_NE(history.find(R"("url":"https://www.example.org/a","title":"A \u003c/script\u003e title")"),
            std::string::npos);
  EXPECT_NE(history.find(R"("host":"www.example.org"}]</script>)"), std::string::npos);

  call("add_bookmark", R"({"url":"https://b.example/","title":"B & <b>"})");
  const std::string bookmarks = html("render_bookmarks_page");
  EXPECT_NE(bookmarks.find(R"("workspace_id":null,"workspace_name":null,"url":"https://b.example/",)"
                           R"("title":"B \u0026 \u003cb\u003e","created_at":")"),
            std::string::npos);
}

TEST_F(PageCommandsTest, PagesAreTranslatedIntoTheInterfaceLanguage) {
  struct Case {
    const char* cmd;
    const char* german;
  };
  const Case cases[] = {
      {"render_privacy_page", "<h1>Privatsphäre &amp; Schutz</h1>"},
      {"render_history_page", "<h1>Browserverlauf</h1>"},
      {"render_bookmarks_page", "<title>Orvanta-Lesezeichen</title>"},
      {"render_network_tools_page", "<h2 id=\"whoisHeading\">WHOIS-Abfrage</h2>"},
  };
  set("app_language", "de");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    const std::string page = html(c.cmd);
    EXPECT_EQ(page.rfind("<!doctype html>\n<html lang=\"de\">\n", 0), 0u);
    EXPECT_NE(page.find(c.german), std::string::npos);
  }
}

TEST_F(PageCommandsTest, PoisonedLockRendersNothing) {
  core_->db().poison();
  for (const char* cmd :
       {"render_privacy_page", "render_history_page", "render_bookmarks_page", "render_network_tools_page"}) {
    SCOPED_TRACE(cmd);
    auto r = dispatch(*core_, cmd, rpc::Value::object());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "database lock poisoned");
  }
}

}  // namespace
}  // namespace app
