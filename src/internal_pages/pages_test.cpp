// The page data of the privacy and network tools pages, and how all four
// pages carry their data and their fixed markup.
#include <gtest/gtest.h>

#include <string>

#include "base/base64.h"
#include "internal_pages/list_pages.h"
#include "internal_pages/network_tools_page.h"
#include "internal_pages/privacy_page.h"
#include "rpc/json.h"
#include "rpc/json_writer.h"

namespace {

using internal_pages::ProtectionSettings;

// Parses render arguments from JSON text.
rpc::Value parse(const char* text) { return rpc::Value::parse(text); }

// Compact JSON text, the form every expected string below is written in.
std::string compact(const rpc::Json& json) { return rpc::to_json_text(json); }

// The page data embedded in a fixed template, decoded again.
std::string embedded_init(const std::string& html) {
  const std::string marker = "const INIT_B64 = \"";
  // Returns a marker text instead of failing, so a missing or undecodable INIT shows up in the
  // mismatch message.
  const std::size_t start = html.find(marker);
  if (start == std::string::npos) return "<no INIT>";
  const std::size_t from = start + marker.size();
  // The Base64 runs from just after the opening quote up to the next quote.
  auto decoded = base::base64_decode(html.substr(from, html.find('"', from) - from));
  return decoded ? *decoded : "<bad base64>";
}

TEST(PrivacyInitTest, ReadsArgumentsOfTheRightTypeOnly) {
  struct Case {
    const char* args;
    const char* want;
  };
  // Each want string is the whole output, so a member added to privacy_init must be added to every
  // case. In the last case the wrongly typed host, section and statusMessage fall back to "". The
  // real false statusOk is kept, and the blocked entry's members come out sorted, reason before
  // url.
  const Case cases[] = {
      {"{}",
       R"({"adBlockingEnabled":true,"blocked":[],"clamavInstalled":false,"downloadScanEnabled":false,)"
       R"("fingerprintBlockingEnabled":false,"forgetOnQuit":false,"host":"","privateMode":false,"section":"",)"
       R"("siteAllowlisted":false,"statusMessage":"","statusOk":true,"trackingProtectionMode":"standard"})"},
      // Not an object: every argument is absent.
      {"[1,2]",
       R"({"adBlockingEnabled":true,"blocked":[],"clamavInstalled":false,"downloadScanEnabled":false,)"
       R"("fingerprintBlockingEnabled":false,"forgetOnQuit":false,"host":"","privateMode":false,"section":"",)"
       R"("siteAllowlisted":false,"statusMessage":"","statusOk":true,"trackingProtectionMode":"standard"})"},
      // "false" as text is no boolean; `blocked` goes through whatever it is.
      {R"({"host":"news.example","section":"Blocked","statusMessage":"Saved","statusOk":"false","blocked":{"x":1}})",
       R"({"adBlockingEnabled":true,"blocked":{"x":1},"clamavInstalled":false,"downloadScanEnabled":false,)"
       R"("fingerprintBlockingEnabled":false,"forgetOnQuit":false,"host":"news.example","privateMode":false,)"
       R"("section":"Blocked","siteAllowlisted":false,"statusMessage":"Saved","statusOk":true,)"
       R"("trackingProtectionMode":"standard"})"},
      {R"({"host":7,"section":null,"statusMessage":["x"],"statusOk":false,"blocked":[{"url":"https://t.example/a","reason":"Malware host"}]})",
       R"({"adBlockingEnabled":true,"blocked":[{"reason":"Malware host","url":"https://t.example/a"}],)"
       R"("clamavInstalled":false,"downloadScanEnabled":false,"fingerprintBlockingEnabled":false,)"
       R"("forgetOnQuit":false,"host":"","privateMode":false,"section":"","siteAllowlisted":false,)"
       R"("statusMessage":"","statusOk":false,"trackingProtectionMode":"standard"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Default settings and no allowlist answer fix the settings members at their defaults.
    EXPECT_EQ(compact(internal_pages::privacy_init(parse(c.args), ProtectionSettings{}, false)), c.want);
  }
}

TEST(PrivacyInitTest, CarriesTheStoredSettingsAndTheAllowlistAnswer) {
  // Designated initializers must follow the member order of ProtectionSettings; the mode is passed
  // on as stored, here "Strict".
  const ProtectionSettings settings{.ad_blocking_enabled = false,
                                    .tracking_protection_mode = "Strict",
                                    .fingerprint_blocking_enabled = true,
                                    .private_mode = true,
                                    .forget_on_quit = true};
  const rpc::Json init = internal_pages::privacy_init(parse(R"({"host":"a.example"})"), settings, true);
  EXPECT_EQ(compact(init),
            R"({"adBlockingEnabled":false,"blocked":[],"clamavInstalled":false,"downloadScanEnabled":false,)"
            R"("fingerprintBlockingEnabled":true,"forgetOnQuit":true,"host":"a.example","privateMode":true,)"
            R"("section":"","siteAllowlisted":true,"statusMessage":"","statusOk":true,)"
            R"("trackingProtectionMode":"Strict"})");
  // The page embeds exactly the compact JSON of the data, decoded back byte for byte.
  EXPECT_EQ(embedded_init(internal_pages::build_privacy_html(init)), compact(init));
}

TEST(NetworkToolsInitTest, ReadsArgumentsOfTheRightTypeOnly) {
  struct Case {
    const char* args;
    const char* want;
  };
  // In the second case only well-typed values pass: the text "false" leaves pingOk true and the
  // number target becomes "". running and runningKind come out false and "" whatever the arguments
  // say.
  const Case cases[] = {
      {"{}",
       R"({"globalOk":true,"globalStatus":"","pingOk":true,"pingOutput":"","pingTarget":"","running":false,)"
       R"("runningKind":"","runningTarget":"","whoisOk":true,"whoisOutput":"","whoisTarget":""})"},
      {R"({"whoisTarget":"example.com","whoisOutput":"Domain: EXAMPLE.COM","whoisOk":false,"pingOk":"false",)"
       R"("pingTarget":1,"globalStatus":"Stopped.","globalOk":false,"running":true,"runningKind":"ping"})",
       R"({"globalOk":false,"globalStatus":"Stopped.","pingOk":true,"pingOutput":"","pingTarget":"","running":false,)"
       R"("runningKind":"","runningTarget":"","whoisOk":false,"whoisOutput":"Domain: EXAMPLE.COM",)"
       R"("whoisTarget":"example.com"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const rpc::Json init = internal_pages::network_tools_init(parse(c.args));
    EXPECT_EQ(compact(init), c.want);
    // The network tools page embeds the same compact text as the data.
    EXPECT_EQ(embedded_init(internal_pages::build_network_tools_html(init)), c.want);
  }
}

TEST(ListPagesTest, EmbedRowsSoThatNoTextEndsTheScript) {
  // The row holds an ampersand and a closing script tag, so that the escaping of both is checked.
  const rpc::Json rows = rpc::Json::array(
      {rpc::Json{{"id", "1"}, {"url", "https://a.example/?q=1&r=2"}, {"title", "</script><b>x</b>"}}});
  const std::string history = internal_pages::build_history_html(rows);
  EXPECT_NE(history.find(R"(<script type="application/json" id="history-data">[{"id":"1",)"
                         R"("url":"https://a.example/?q=1\u0026r=2","title":"\u003c/script\u003e\u003cb\u003ex)"
                         R"(\u003c/b\u003e"}]</script>)"),
            std::string::npos);
  const std::string bookmarks = internal_pages::build_bookmarks_html(rows);
  // Bookmarks put the same escaped array straight into script code, mapped through withHost.
  EXPECT_NE(bookmarks.find(R"(const data = [{"id":"1","url":"https://a.example/?q=1\u0026r=2",)"
                           R"("title":"\u003c/script\u003e\u003cb\u003ex\u003c/b\u003e"}].map(withHost);)"),
            std::string::npos);
  // No raw closing tag from the title survives on either page.
  for (const std::string& page : {history, bookmarks}) {
    EXPECT_EQ(page.find("</script><b>"), std::string::npos);
  }
  // An empty row list is embedded as [].
  EXPECT_NE(internal_pages::build_history_html(rpc::Json::array()).find(R"(id="history-data">[]</script>)"),
            std::string::npos);
}

// Builds each of the four pages from empty data and checks the shared document frame.
TEST(ListPagesTest, StartWithTheirHeads) {
  struct Case {
    std::string html;
    const char* title;
  };
  const Case cases[] = {
      {internal_pages::build_history_html(rpc::Json::array()), "<title>Orvanta History</title>"},
      {internal_pages::build_bookmarks_html(rpc::Json::array()), "<title>Orvanta Bookmarks</title>"},
      {internal_pages::build_privacy_html(rpc::Json::object()), "<title>Privacy &amp; Protection</title>"},
      {internal_pages::build_network_tools_html(rpc::Json::object()), "<title>Orvanta Network Tools</title>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // rfind from position 0 matching at 0 is a starts-with test.
    EXPECT_EQ(c.html.rfind("<!doctype html>\n<html lang=\"en\">\n", 0), 0u);
    EXPECT_NE(c.html.find(c.title), std::string::npos);
    // The init slot must have been filled even for empty data.
    EXPECT_EQ(c.html.find("{{init_b64}}"), std::string::npos);
    EXPECT_TRUE(c.html.ends_with("</script>\n</body>\n</html>\n"));
  }
}

}  // namespace
