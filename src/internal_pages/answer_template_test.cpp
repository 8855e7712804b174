#include "internal_pages/answer_template.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "i18n/languages.h"
#include "internal_pages/document_head.h"
#include "internal_pages/list_pages.h"
#include "rpc/json.h"

namespace internal_pages {
namespace {

constexpr std::array<std::string_view, 2> kNames{"a", "b"};

TEST(AnswerTemplateTest, FillsEverySlotBetweenEscapedPieces) {
  auto t = AnswerTemplate::make("<p class=\"x\">{{a}}</p>\n{{b}}<i>{{a}}</i>", kNames, std::nullopt);
  ASSERT_TRUE(t) << t.error();
  ASSERT_EQ(t->slot_count(), 3u);
  EXPECT_EQ(t->slot(1), 1u);
  EXPECT_EQ(t->piece(0), R"({"html":"<p class=\"x\">)");
  EXPECT_EQ(t->piece(3), R"(</i>"})");
  const std::array<std::string_view, 2> values{"A", "{{b}}"};
  // A value that looks like a slot is written as it is.
  EXPECT_EQ(t->fill(values), R"({"html":"<p class=\"x\">A</p>\n{{b}}<i>A</i>"})");
  const std::string filled = t->fill(values);
  EXPECT_EQ(rpc::Value::parse(filled), rpc::Value({{"html", "<p class=\"x\">A</p>\n{{b}}<i>A</i>"}}));
}

TEST(AnswerTemplateTest, FailsOnSlotNamesItDoesNotKnow) {
  struct Case {
    std::string_view document, error;
  };
  const Case cases[] = {
      {"<p>{{a}}{{c}}</p>", "unknown page slot `c`"},
      {"<p>{{}}</p>", "unknown page slot ``"},
      {"<p>{{a</p>", "unclosed page slot at byte 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    auto t = AnswerTemplate::make(c.document, kNames, std::nullopt);
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error(), c.error);
  }
}

// The page is translated with its slots in place; a language code that
// looks like a slot only marks the page's language.
TEST(AnswerTemplateTest, TranslatesAroundTheSlots) {
  const std::string document =
      document_head(Page::kHistory, "") + "<body><h1>Browsing History</h1>{{a}}</body>\n</html>\n";
  const std::array<std::string_view, 2> values{"ROWS", ""};
  auto german = AnswerTemplate::make(document, kNames, "de");
  ASSERT_TRUE(german) << german.error();
  const std::string de = rpc::Value::parse(german->fill(values))["html"].get<std::string>();
  EXPECT_NE(de.find("<html lang=\"de\">"), std::string::npos);
  EXPECT_TRUE(de.ends_with("<h1>Browserverlauf</h1>ROWS</body>\n</html>\n"));

  auto odd = AnswerTemplate::make(document, kNames, "{{a}}");
  ASSERT_TRUE(odd) << odd.error();
  EXPECT_EQ(odd->slot_count(), 1u);
  const std::string text = rpc::Value::parse(odd->fill(values))["html"].get<std::string>();
  EXPECT_NE(text.find("lang=\"{{a}}\""), std::string::npos);
  EXPECT_TRUE(text.ends_with("<h1>Browsing History</h1>ROWS</body>\n</html>\n"));
}

// Both list pages answer in every interface language (their templates are
// made once per language on first use and must split there).
TEST(AnswerTemplateTest, ListPagesAnswerInEveryLanguage) {
  for (const i18n::InterfaceLanguage& l : i18n::kInterfaceLanguages) {
    SCOPED_TRACE(l.code);
    for (ListPage page : {ListPage::kHistory, ListPage::kBookmarks}) {
      ListPageAnswer answer(page, l.code, 0);
      const rpc::Value reply = rpc::Value::parse(std::move(answer).finish());
      EXPECT_NE(reply["html"].get<std::string>().find("[]"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace internal_pages
