/*
 * Checks render_page against a real Core in a temporary profile: the stored app_language setting
 * picks the translation and, for Arabic, a right-to-left dir attribute, kKeepEnglish keeps the
 * English page whatever is stored, and a failing build or a poisoned database lock gives its error
 * instead of a page.
 */
#include "app/page_render.h"

#include <gtest/gtest.h>

#include "storage/test_support.h"

namespace app {
namespace {

using internal_pages::Localization;

TEST(RenderPageTest, TranslatesIntoTheStoredLanguage) {
  storage::testing::TempDir dir;
  auto core = Core::open(dir.path());
  ASSERT_TRUE(core);
  const auto page = [](storage::Database&) -> Result<std::string> {
    return std::string("<!doctype html><html lang=\"en\"><body><h2>General</h2></body></html>");
  };
  struct Case {
    const char* language;  // nullptr: not set
    Localization localization;
    const char* want;
  };
  // The cases run in order on one profile and a stored language stays for later cases, so the
  // unset case has to come first.
  const Case cases[] = {
      {nullptr, Localization::kTranslate, "<html lang=\"en\"><body><h2>General</h2>"},
      {"de", Localization::kTranslate, "<html lang=\"de\"><body><h2>Allgemein</h2>"},
      {"ar", Localization::kTranslate, "<html lang=\"ar\" dir=\"rtl\"><body><h2>عام</h2>"},
      {"de", Localization::kKeepEnglish, "<html lang=\"en\"><body><h2>General</h2>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language ? c.language : "unset");
    {
      // The lease ends with this block; render_page takes the same lock, so it has to be free by
      // the time that call is made.
      auto db = (*core)->db().lock();
      ASSERT_TRUE(db);
      if (c.language) {
        ASSERT_TRUE(data::set_setting(**db, "app_language", c.language));
      }
    }
    auto r = render_page(**core, c.localization, page);
    ASSERT_TRUE(r) << r.error();
    // Only a fragment is matched, so the doctype and the closing tags are not compared.
    EXPECT_NE((*r)["html"].get<std::string>().find(c.want), std::string::npos) << (*r)["html"];
  }
}

TEST(RenderPageTest, BuildAndLockFailuresRenderNothing) {
  storage::testing::TempDir dir;
  auto core = Core::open(dir.path());
  ASSERT_TRUE(core);
  const auto failing = [](storage::Database&) -> Result<std::string> { return fail("no such table: x"); };
  EXPECT_EQ(render_page(**core, Localization::kTranslate, failing).error(), "no such table: x");
  (*core)->db().poison();
  const auto page = [](storage::Database&) -> Result<std::string> { return std::string("<html lang=\"en\">"); };
  EXPECT_EQ(render_page(**core, Localization::kTranslate, page).error(), "database lock poisoned");
}

}  // namespace
}  // namespace app
