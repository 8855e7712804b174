/*
 * Tests how the Localizer rewrites internal page HTML. The fixture builds a small page table and a
 * small menu table, and each case passes markup through localize_internal_html or localize_page
 * and compares the exact output string. The cases fix which text positions are translated, which
 * near misses stay English, and how key length and order let a translation be translated again.
 * They also fix how localize_page rewrites the root lang attribute. The last test runs the
 * built-in tables through the free localize_page function.
 */
#include "i18n/localizer.h"

#include <gtest/gtest.h>

#include "i18n/menu_labels.h"
#include "i18n/test_tables.h"

namespace {

class LocalizerTest : public testing::Test {
 protected:
  // The keys include a key that is the start of a longer key (Open, Open site) and a key and cell
  // that both hold an entity. The last three German cells contain a tag, quotes and a trailing =,
  // which LeavesTranslationsThatWouldChangeMarkupOut relies on.
  const i18n::TranslationTable page_ = i18n::make_test_table({
      {"General", {{"de", "Allgemein"}, {"ar", "عام"}}},
      {"Open", {{"de", "Öffnen"}}},
      {"Open site", {{"de", "Website öffnen"}}},
      {"Privacy &amp; Protection", {{"de", "Datenschutz &amp; Schutz"}}},
      {"Protection", {{"de", "Schutz"}}},
      {"Search history…", {{"de", "Verlauf durchsuchen…"}}},
      {"Bold", {{"de", "<b>Fett</b>"}}},
      {"Quote", {{"de", "\"Zitat\""}}},
      {"Sum", {{"de", "Summe="}}},
  });
  // Open here has a different German cell from the page table, so the outputs show which table
  // won. Network Tools and Off have no page row and can only come from this table.
  const i18n::TranslationTable menu_ = i18n::make_test_table({
      {"Open", {{"de", "Aufmachen"}}},
      {"Network Tools", {{"de", "Netzwerk-Tools"}}},
      {"Off", {{"de", "Aus"}}},
  });
  // Declared after both tables, so they are already constructed when the localizer is built from
  // them.
  const i18n::Localizer localizer_{page_, menu_};
};

TEST_F(LocalizerTest, TranslatesStandaloneTextsOnly) {
  struct Case {
    std::string_view in, want;
  };
  // In these cases, element text is translated when it is the whole key with at most one leading
  // space and no trailing space. Double-quoted title, placeholder, aria-label and data-subtitle
  // values are translated only when they equal the key exactly. Single quotes, value,
  // aria-labelledby, text outside any tag and script JSON stay untouched.
  const Case cases[] = {
      {"<h2>General</h2>", "<h2>Allgemein</h2>"},
      {"<button> Open</button>", "<button> Öffnen</button>"},
      {"<input placeholder=\"Search history…\">", "<input placeholder=\"Verlauf durchsuchen…\">"},
      {"<a title=\"Open site\">Open site</a>", "<a title=\"Website öffnen\">Website öffnen</a>"},
      {"<h1>Privacy &amp; Protection</h1>", "<h1>Datenschutz &amp; Schutz</h1>"},
      {"<b>Open</b><i>Open</i>", "<b>Öffnen</b><i>Öffnen</i>"},
      {"<div title=\"Open\"><span> General</span></div>",
       "<div title=\"Öffnen\"><span> Allgemein</span></div>"},
      {"<span data-subtitle=\"Open\">", "<span data-subtitle=\"Öffnen\">"},
      {"<button aria-label=\"Open\">×</button>", "<button aria-label=\"Öffnen\">×</button>"},
      // A page key found in the menu table too keeps its page translation;
      // menu-only keys come from the menu table.
      {"<button>Network Tools</button><b>Off</b>", "<button>Netzwerk-Tools</button><b>Aus</b>"},
      {"html += '<span>Open</span>';", "html += '<span>Öffnen</span>';"},
      // Near misses.
      {"<p>Protection is ON</p>", "<p>Protection is ON</p>"},
      {"<p>  Open</p><p>Open </p><p>xOpen</p>", "<p>  Open</p><p>Open </p><p>xOpen</p>"},
      {"<input placeholder='Open' value=\"Open\">", "<input placeholder='Open' value=\"Open\">"},
      {"<i aria-labelledby=\"Open\" aria-label=\" Open\">", "<i aria-labelledby=\"Open\" aria-label=\" Open\">"},
      {"Open site", "Open site"},
      // Embedded page data has no `<` or `>` and escapes its quotes.
      {R"(<script type="application/json">{"title":"Open","x":"\u003cb\u003eOpen"}</script>)",
       R"(<script type="application/json">{"title":"Open","x":"\u003cb\u003eOpen"}</script>)"},
  };
  for (const Case& c : cases) {
    // Prints the input with any failure, because the loop hides which case failed.
    SCOPED_TRACE(c.in);
    EXPECT_EQ(localizer_.localize_internal_html(c.in, "de"), c.want);
  }
}

// Each of these German cells would add a tag, a quote or a trailing =. The text and title
// positions keep the English key, so the whole document comes back unchanged.
TEST_F(LocalizerTest, LeavesTranslationsThatWouldChangeMarkupOut) {
  const std::string doc = "<p>Bold</p><p>Quote</p><i title=\"Quote\">Sum</i><a title=\"Sum\">";
  EXPECT_EQ(localizer_.localize_internal_html(doc, "de"), doc);
}

// Only the document's first root tag is rewritten; the same text inside the script string keeps
// lang="en". Body text is translated only for known lower-case codes such as de and ar, and ar
// also gets dir="rtl". Unknown, upper-case, regional and empty codes still set lang. The code is
// entity-escaped before it goes into the attribute.
TEST_F(LocalizerTest, MarksTheDocumentLanguage) {
  const std::string doc =
      "<!doctype html>\n<html lang=\"en\">\n<h2>General</h2>\n"
      "<script>const t = '<html lang=\"en\">';</script>";
  struct Case {
    std::string_view lang, root, heading;
  };
  const Case cases[] = {
      {"en", "<html lang=\"en\">", "General"},
      {"de", "<html lang=\"de\">", "Allgemein"},
      {"ar", "<html lang=\"ar\" dir=\"rtl\">", "عام"},
      {"xx", "<html lang=\"xx\">", "General"},
      {"DE", "<html lang=\"DE\">", "General"},
      {"pt-br", "<html lang=\"pt-br\">", "General"},
      {"", "<html lang=\"\">", "General"},
      {"x\"><script>", "<html lang=\"x&quot;&gt;&lt;script&gt;\">", "General"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    const std::string want = "<!doctype html>\n" + std::string(c.root) + "\n<h2>" +
                             std::string(c.heading) +
                             "</h2>\n<script>const t = '<html lang=\"en\">';</script>";
    EXPECT_EQ(localizer_.localize_page(doc, c.lang), want);
  }
}

// A root that is not lang="en" is kept while the body text is still translated. An upper-case HTML
// tag does not count as that root.
TEST_F(LocalizerTest, LeavesADocumentWithoutEnglishRootAlone) {
  EXPECT_EQ(localizer_.localize_page("<html lang=\"fr\"><p>Open</p>", "de"),
            "<html lang=\"fr\"><p>Öffnen</p>");
  EXPECT_EQ(localizer_.localize_page("<HTML lang=\"en\">", "xx"), "<HTML lang=\"en\">");
}

TEST(LocalizerOrderTest, LongerKeysGoFirstAndTheirTranslationsAreTranslatedAgain) {
  // "Clear all" runs before "Clear"; its translation "Clear" is then a key
  // of its own and is translated once more. "Reset" runs after "Clear" and
  // so its translation "Clear" stays.
  const i18n::TranslationTable page = i18n::make_test_table({
      {"Clear", {{"es", "Borrar"}}},
      {"Clear all", {{"es", "Clear"}}},
      {"Reset", {{"es", "Clear"}}},
  });
  // The menu table is empty, so only the page table's key order shapes the result.
  const i18n::Localizer localizer(page, i18n::TranslationTable{});
  EXPECT_EQ(localizer.localize_internal_html("<b>Clear all</b><b>Clear</b><b>Reset</b>", "es"),
            "<b>Borrar</b><b>Borrar</b><b>Clear</b>");
}

TEST(BuiltInLocalizerTest, TranslatesTheConfigurationPageIntoGerman) {
  const std::string page =
      "<!doctype html>\n<html lang=\"en\">\n<h2 class=\"section\">General</h2>\n"
      "<button type=\"button\" id=\"network-tools\">Network Tools</button>\n";
  const std::string want =
      "<!doctype html>\n<html lang=\"de\">\n<h2 class=\"section\">Allgemein</h2>\n"
      "<button type=\"button\" id=\"network-tools\">" +
      i18n::ml("de", "Network Tools") + "</button>\n";
  // Guards the next check: if the built-in German label equalled the English one, the test could
  // pass without any translation happening.
  EXPECT_NE(i18n::ml("de", "Network Tools"), "Network Tools");
  EXPECT_EQ(i18n::localize_page(page, "de"), want);
  // With en, the page must come back byte for byte, root tag included.
  EXPECT_EQ(i18n::localize_page(page, "en"), page);
}

}  // namespace
