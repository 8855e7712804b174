/*
 * Tests build_configuration_html by rendering a full sample of page data, changing single members,
 * and searching the HTML for exact markup. The cases cover when the save banner appears, the
 * escaping of stored text in attributes, options and the embedded script literal, the theme and
 * section choices driven by the data, and the overall document shape and section order.
 */
#include "internal_pages/configuration_page.h"
#include "rpc/json.h"

#include <gtest/gtest.h>

#include <string>

namespace internal_pages {
namespace {

// Page data with every member the page reads, as the render command builds it.
rpc::Value sample_init() {
  // Holds every member the page reads, with values that give the default look: no provider ready,
  // encrypted DNS supported and on, English, and the first theme selected.
  rpc::Value init = rpc::Value::parse(R"({
    "aiBaseUrl": "", "aiBases": {"ollama": ""}, "aiKeySaved": false, "aiModel": "",
    "aiModels": {"anthropic": "", "gemini": "", "groq": "", "mistral": "", "ollama": "", "openai": ""},
    "aiProvider": "off",
    "aiReady": {"anthropic": false, "gemini": false, "groq": false, "mistral": false, "ollama": false, "openai": false},
    "appLanguage": "en", "autoHideChrome": false, "dohCustomUrl": "", "dohEnabled": true, "dohResolver": "cloudflare",
    "dohSupported": true, "historyAutoClear": true, "historyRetentionDays": 365, "homeUrl": "orvanta://manifest",
    "isDefaultBrowser": false, "searchEngine": "duckduckgo", "statusMessage": "", "statusOk": null,
    "tabLayout": "top", "themeId": "orvanta-park",
    "themes": [{"id": "orvanta-park", "name": "Orvanta Park"}, {"id": "neon-dusk", "name": "Neon Dusk"}]
  })");
  return init;
}

bool has(const std::string& html, std::string_view part) { return html.find(part) != std::string::npos; }

TEST(ConfigurationPageTest, BannerOnlyForKnownTexts) {
  struct Case {
    rpc::Value message, ok;
    const char* want;  // nullptr: no banner
  };
  // A banner needs a known message in exact case; a statusOk of null still gives the ok style,
  // false gives err, and a non-string message gives no banner.
  const Case cases[] = {
      {"Configuration saved.", true, R"(<p class="save-banner ok">Configuration saved.</p>)"},
      {"Configuration saved.", nullptr, R"(<p class="save-banner ok">Configuration saved.</p>)"},
      {"The API key was not saved. Paste it again with no spaces or line breaks.", false,
       R"(<p class="save-banner err">The API key was not saved.)"},
      {"Saved!", true, nullptr},
      {"configuration saved.", true, nullptr},
      {5, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.dump());
    rpc::Value init = sample_init();
    init["statusMessage"] = c.message;
    init["statusOk"] = c.ok;
    const std::string html = build_configuration_html(init);
    if (c.want) {
      // has searches for a substring, so the error case only needs to match the start of its
      // banner.
      EXPECT_TRUE(has(html, c.want));
    } else {
      // Searching for the class prefix catches a banner of either style.
      EXPECT_FALSE(has(html, "<p class=\"save-banner"));
    }
  }
}

TEST(ConfigurationPageTest, StoredTextsAreEscapedEverywhere) {
  rpc::Value init = sample_init();
  // The text closes an attribute, opens a script element and holds an entity, so unescaped output
  // would show up as a second script element.
  const std::string attack = "\"><script>alert(1)</script>&amp;";
  init["homeUrl"] = attack;
  init["dohCustomUrl"] = attack;
  // A themeId equal to the added theme's id makes that option selected, so escaping is checked
  // inside a selected option too.
  init["themeId"] = attack;
  init["themes"].push_back({{"id", attack}, {"name", attack}});
  init["aiModels"]["openai"] = "</script><script>alert(2)</script>";
  const std::string html = build_configuration_html(init);
  EXPECT_FALSE(has(html, "<script>alert"));
  EXPECT_TRUE(has(html, R"(id="dohCustomUrl" value="&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;&amp;amp;")"));
  EXPECT_TRUE(has(html, R"(<option value="&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;&amp;amp;" selected>)"));
  EXPECT_TRUE(has(html, R"("homeUrl":"\"\u003e\u003cscript\u003ealert(1)\u003c/script\u003e\u0026amp;")"));
  // One script element only: the page's own.
  EXPECT_EQ(html.find("<script>"), html.rfind("<script>"));
}

TEST(ConfigurationPageTest, ThemeOptionsFollowThePageData) {
  rpc::Value init = sample_init();
  init["themeId"] = "neon-dusk";
  init["themes"].push_back({{"id", "no-name"}});          // skipped
  init["themes"].push_back({{"id", 7}, {"name", "x"}});     // skipped
  init["themes"].push_back({{"id", "odd"}, {"name", 1}});  // named by its id
  std::string html = build_configuration_html(init);
  EXPECT_TRUE(has(html,
                  R"(<select id="themeId"><option value="orvanta-park">Orvanta Park</option>)"
                  R"(<option value="neon-dusk" selected>Neon Dusk</option><option value="odd">odd</option></select>)"));
  // A themeId that matches no entry leaves every option unselected.
  init["themeId"] = "calm-green";
  html = build_configuration_html(init);
  EXPECT_FALSE(has(html, " selected>Neon"));
  EXPECT_FALSE(has(html, " selected>Orvanta"));
  // With themeId removed, the setting's default is selected; the test expects that default to be
  // the first sample theme.
  init.erase("themeId");
  EXPECT_TRUE(has(build_configuration_html(init), R"(<option value="orvanta-park" selected>)"));
  // A non-array themes member yields an empty select.
  init["themes"] = "none";
  EXPECT_TRUE(has(build_configuration_html(init), R"(<select id="themeId"></select>)"));
}

TEST(ConfigurationPageTest, SectionsFollowThePageData) {
  rpc::Value init = sample_init();
  std::string html = build_configuration_html(init);
  EXPECT_TRUE(has(html, R"(<p class="ai-saved" id="aiSavedLabel" hidden>)"));
  EXPECT_TRUE(has(html, R"(<p class="hint" id="aiNoneReady">)"));
  EXPECT_TRUE(has(html, R"(<button class="btn primary" id="makeDefaultBtn" type="button">)"));
  EXPECT_TRUE(has(html, R"(<input type="checkbox" id="dohEnabled" checked />)"));
  EXPECT_TRUE(has(html, R"(<option value="cloudflare" selected>Cloudflare (1.1.1.1)</option>)"));
  EXPECT_FALSE(has(html, "macOS 14 (Sonoma)"));
  EXPECT_TRUE(has(html,
                  R"(<button type="button" class="lang-flag active" data-code="en" title="English">)"
                  R"(<span class="lang-flag__flag" aria-hidden="true"><span>🇬🇧</span></span>)"
                  R"(<span class="lang-flag__label">English</span></button>)"));

  // Each change flips one section: a provider becomes ready, the browser is the default, DNS is
  // off and unsupported, the resolver id is in the wrong case, and another interface language is
  // active.
  init["aiReady"]["groq"] = true;
  init["isDefaultBrowser"] = true;
  init["dohEnabled"] = false;
  init["dohSupported"] = false;
  init["dohResolver"] = "Quad9";
  init["appLanguage"] = "pt-BR";
  html = build_configuration_html(init);
  EXPECT_TRUE(has(html, R"(<p class="ai-saved" id="aiSavedLabel">)"));
  EXPECT_TRUE(has(html, R"(<p class="hint" id="aiNoneReady" hidden>)"));
  EXPECT_TRUE(has(html,
                  R"(<span class="ai-pill"><span class="ai-pill__name">Groq</span><span class="ai-pill__tag">Ready</span>)"
                  R"(<button class="ai-pill__remove" type="button" data-provider="groq" data-name="Groq" aria-label="Remove">×</button></span>)"));
  EXPECT_TRUE(has(html, R"(<span class="ai-pill" hidden><span class="ai-pill__name">Claude</span>)"));
  EXPECT_TRUE(has(html, R"(<p class="default-ok">✓ Orvanta is your default browser.</p>)"));
  EXPECT_FALSE(has(html, "id=\"makeDefaultBtn\""));
  EXPECT_TRUE(has(html, R"(<input type="checkbox" id="dohEnabled" disabled />)"));
  EXPECT_TRUE(has(html, R"(<select id="dohResolver" disabled aria-label=)"));
  // In that case "Quad9" matches no resolver id, so no option is selected.
  EXPECT_FALSE(has(html, " selected>Quad9"));
  EXPECT_TRUE(has(html, R"x(style="color:var(--danger)">Encrypted DNS needs macOS 14 (Sonoma) or later)x"));
  EXPECT_TRUE(has(html, R"(class="lang-flag active" data-code="pt-BR")"));
}

TEST(ConfigurationPageTest, DocumentShapeAndSecrets) {
  const std::string html = build_configuration_html(sample_init());
  // rfind starting at position 0 can only match at the start, so this checks that the document
  // begins with the head.
  EXPECT_EQ(html.rfind("<!doctype html>\n<html lang=\"en\">\n<head>", 0), 0u);
  EXPECT_TRUE(has(html, "<title>Orvanta Configuration</title>"));
  EXPECT_TRUE(has(html, "<script>\nconst cfg = {\"aiBaseUrl\":\"\","));
  // No leftover slot braces means every template slot was filled.
  EXPECT_FALSE(has(html, "{{"));
  EXPECT_TRUE(html.ends_with("</script>\n</body>\n</html>\n"));
  // Section order.
  std::size_t at = 0;
  for (std::string_view id : {R"(id="general")", R"(id="ai")", R"(id="language")", R"(id="default-browser")",
                              R"(id="dns")", R"(id="privacy")", R"(id="history")", R"(id="apply")", "const cfg"}) {
    // Each id is searched from where the previous one was found, so a section out of order fails
    // its ASSERT.
    const std::size_t next = html.find(id, at);
    ASSERT_NE(next, std::string::npos) << id;
    at = next;
  }
}

}  // namespace
}  // namespace internal_pages
