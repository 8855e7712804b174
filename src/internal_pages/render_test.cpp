/*
 * Checks finish_render against a fake settings store. The stored language sets the root element's
 * lang, plus dir for Arabic, and an unset language returns the page unchanged. A failing read
 * fails the render, and the vault path never reads.
 */
#include "internal_pages/render.h"

#include <gtest/gtest.h>

#include "data/settings.h"
#include "internal_pages/document_head.h"
#include "rpc/json.h"

namespace {

using internal_pages::Localization;

// A minimal document whose <html> tag comes from the shared head, so its root element can be
// compared.
const std::string kPage = internal_pages::document_head(internal_pages::Page::kConfiguration, "") +
                          "<body><h2>General</h2></body>\n</html>\n";

// A settings store holding at most `app_language`, or failing every read.
struct FakeSettings {
  Result<std::optional<std::string>> language;
  // Mutable so reads can be counted through the const reader().
  mutable int reads = 0;

  internal_pages::SettingReader reader() const {
    // The reader captures this, so the FakeSettings must outlive it, as each test's local does.
    return [this](std::string_view key) -> Result<std::optional<std::string>> {
      ++reads;
      // Any other key reads as not set.
      if (key != data::settings::kAppLanguage.key) return std::optional<std::string>();
      return language;
    };
  }
};

std::string root_of(const rpc::Json& reply) {
  const std::string html = reply.at("html").get<std::string>();
  const std::size_t start = html.find("<html");
  // Cuts out the opening root tag, from "<html" to its first ">".
  return html.substr(start, html.find('>', start) + 1 - start);
}

TEST(FinishRenderTest, TranslatesIntoTheStoredLanguage) {
  struct Case {
    const char* what;
    std::optional<std::string> stored;
    std::string_view root;
  };
  const Case cases[] = {
      {"unset", std::nullopt, "<html lang=\"en\">"},
      {"English", "en", "<html lang=\"en\">"},
      {"German", "de", "<html lang=\"de\">"},
      {"Arabic", "ar", "<html lang=\"ar\" dir=\"rtl\">"},
      {"unknown", "xx", "<html lang=\"xx\">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FakeSettings settings{c.stored};
    auto reply = internal_pages::finish_render(kPage, Localization::kTranslate, settings.reader());
    ASSERT_TRUE(reply) << reply.error();
    // The reply has only the html member.
    EXPECT_EQ(reply->size(), 1u);
    EXPECT_EQ(root_of(*reply), c.root);
  }
}

TEST(FinishRenderTest, ReturnsAnEnglishPageExactlyAsBuilt) {
  const FakeSettings settings{std::optional<std::string>()};
  auto reply = internal_pages::finish_render(kPage, Localization::kTranslate, settings.reader());
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, rpc::Json({{"html", kPage}}));
}

TEST(FinishRenderTest, FailsWithTheStoresMessage) {
  // The store's error text passes through unchanged.
  const FakeSettings settings{fail("disk I/O error")};
  auto reply = internal_pages::finish_render(kPage, Localization::kTranslate, settings.reader());
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "disk I/O error");
}

TEST(FinishRenderTest, KeepsTheVaultPageEnglishWithoutReadingTheLanguage) {
  const FakeSettings settings{fail("disk I/O error")};
  auto reply = internal_pages::finish_render(kPage, Localization::kKeepEnglish, settings.reader());
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, rpc::Json({{"html", kPage}}));
  EXPECT_EQ(settings.reads, 0);
  // Even an explicit language leaves a kKeepEnglish page as built.
  EXPECT_EQ(internal_pages::finish_page(kPage, "ar", Localization::kKeepEnglish), rpc::Json({{"html", kPage}}));
}

}  // namespace
