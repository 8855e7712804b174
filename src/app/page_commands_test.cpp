// The render commands of the privacy, history, bookmarks and network tools
// pages, driven through the dispatcher on a real profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "app/dispatch.h"
#include "base/base64.h"
#include "data/settings.h"
#include "internal_pages/list_pages.h"
#include "internal_pages/render.h"
#include "rpc/json.h"
#include "rpc/request.h"
#include "storage/test_support.h"

namespace app {
namespace {

// Each test gets a fresh profile in its own temporary directory, opened through Core::open just as
// the service opens it.
class PageCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    auto core = Core::open(dir_.path());
    ASSERT_TRUE(core) << core.error();
    core_ = std::move(*core);
  }

  void set(const char* key, const char* value) {
    // Writes through the data layer directly, under the lock, bypassing the command layer's
    // argument handling.
    auto db = core_->db().lock();
    ASSERT_TRUE(db);
    ASSERT_TRUE(data::set_setting(**db, key, value));
  }

  // The answer as the shell reads it from the response line.
  rpc::Json call(const char* cmd, const char* args = "{}") {
    // Serialises the reply into a response line with id 1 and parses it back, so the test sees
    // what the shell sees after encoding; on any failure it records the error and returns null.
    auto r = dispatch(*core_, cmd, rpc::Value::parse(args));
    EXPECT_TRUE(r) << cmd << ": " << r.error();
    if (!r) return rpc::Json();
    auto line = rpc::response_line(1, r);
    EXPECT_TRUE(line) << line.error();
    return line ? rpc::Json::parse(*line)["ok"] : rpc::Json();
  }

  std::string html(const char* cmd, const char* args = "{}") {
    const rpc::Json reply = call(cmd, args);
    // Render commands answer an object whose only member is html.
    EXPECT_EQ(reply.size(), 1u);
    return reply.value("html", "");
  }

  // The page data a fixed template carries, decoded.
  std::string init_of(const std::string& page) {
    const std::string marker = "const INIT_B64 = \"";
    // The page data is the base64 text between the marker and the next double quote.
    const std::size_t from = page.find(marker) + marker.size();
    auto decoded = base::base64_decode(page.substr(from, page.find('"', from) - from));
    // An undecodable value yields a fixed text, so the comparison fails with readable output
    // instead of crashing.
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
  // The host is echoed as given, "News.Example", yet it matches the allowlist entry stored for
  // "news.example".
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
  // The rows end right before the script element closes, and each row carries the host taken from
  // its url.
  EXPECT_NE(history.find(R"("host":"www.example.org"}]</script>)"), std::string::npos);

  call("add_bookmark", R"({"url":"https://b.example/","title":"B & <b>"})");
  const std::string bookmarks = html("render_bookmarks_page");
  // A bookmark added without a workspace shows null for both workspace fields; & and < are escaped
  // the same way as on the history page.
  EXPECT_NE(bookmarks.find(R"("workspace_id":null,"workspace_name":null,"url":"https://b.example/",)"
                           R"("title":"B \u0026 \u003cb\u003e","created_at":")"),
            std::string::npos);
}

// The list pages write their answers as text: the same bytes as building the
// page from the rows, translating it and writing the answer, whatever the
// rows hold and whatever the language.
TEST_F(PageCommandsTest, ListPageAnswersAreTheTranslatedDocuments) {
  // These titles could break a script element or the translation step: markup, quotes, control
  // characters, words and attribute fragments that also occur in the page template, non-Latin
  // scripts, an empty title and padded spaces.
  const char* const titles[] = {
      R"(</script><b>\"quoted\"</b> & 'single' \\ back\nslash\t\u0001\u007f)",
      "Bookmarks", "History", "Open", "No history yet", "title=", "x placeholder=",
      "日本語 ✓ — हिन्दी", "", "  spaced  "};
  int n = 0;
  for (const char* title : titles) {
    // n makes each url unique; the query adds & and angle brackets.
    rpc::Json args{{"url", "https://site" + std::to_string(n++) + ".example/p?q=1&r=<2>"}, {"title", title}};
    call("record_visit", args.dump().c_str());
    call("add_bookmark", args.dump().c_str());
  }
  const std::string workspace = call("create_workspace", R"({"name":"Work \"<i>\""})").value("id", "");
  call("add_bookmark", (R"({"url":"https://w.example/","title":"title=","workspaceId":")" + workspace + R"("})").c_str());

  const auto expect_answers_match = [&](const char* lang) {
    struct Page {
      const char* cmd;
      const char* rows_cmd;
      std::string (*build)(const rpc::Json&);
    };
    const Page pages[] = {{"render_history_page", "history_list", &internal_pages::build_history_html},
                          {"render_bookmarks_page", "list_bookmarks", &internal_pages::build_bookmarks_html}};
    // An empty language leaves app_language unset, and the expected page is then built for en.
    if (*lang != '\0') set("app_language", lang);
    for (const Page& page : pages) {
      SCOPED_TRACE(std::string(page.cmd) + " in " + lang);
      auto rows = dispatch(*core_, page.rows_cmd, rpc::Value::object());
      ASSERT_TRUE(rows);
      // The expected answer rebuilds the page from the rows command's own output and then
      // translates it.
      const Result<rpc::Json> want = internal_pages::finish_page(page.build(rows->value()), *lang ? lang : "en",
                                                                     internal_pages::Localization::kTranslate);
      const Result<rpc::Reply> got = dispatch(*core_, page.cmd, rpc::Value::object());
      ASSERT_TRUE(got) << got.error();
      // Both results go through the same response-line writer with the same id, so the comparison
      // is byte for byte; a mismatch reports the offset and up to 80 bytes from each side.
      const std::string got_line = *rpc::response_line(7, got);
      const std::string want_line = *rpc::response_line(7, want);
      const auto [g, w] = std::ranges::mismatch(got_line, want_line);
      EXPECT_TRUE(g == got_line.end() && w == want_line.end())
          << "differs at byte " << (g - got_line.begin()) << ": got …" << std::string_view(g, got_line.end()).substr(0, 80)
          << "… want …" << std::string_view(w, want_line.end()).substr(0, 80) << "…";
    }
  };
  // Besides real languages, the list includes an unknown code and values that carry markup or
  // control bytes.
  for (const char* lang : {"", "en", "de", "ja", "ko", "ar", "hi", "tr", "th", "xx", R"("><b>)", "\x01rows\x01"}) {
    expect_answers_match(lang);
  }
  // With history cleared and every bookmark deleted, the same check runs again on empty lists.
  call("history_clear");
  for (const rpc::Json& bookmark : call("list_bookmarks")) {
    call("delete_bookmark", rpc::Json{{"id", bookmark["id"]}}.dump().c_str());
  }
  for (const char* lang : {"en", "ja", "xx"}) expect_answers_match(lang);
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
    // rfind with start 0 is a prefix test: the page must begin with the doctype and lang="de".
    EXPECT_EQ(page.rfind("<!doctype html>\n<html lang=\"de\">\n", 0), 0u);
    EXPECT_NE(page.find(c.german), std::string::npos);
  }
}

TEST_F(PageCommandsTest, PoisonedLockRendersNothing) {
  // The lock is poisoned before any render; each of the four page commands takes the lock, so each
  // fails with its message instead of rendering.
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
