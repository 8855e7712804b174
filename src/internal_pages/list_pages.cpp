#include "internal_pages/list_pages.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "i18n/languages.h"
#include "internal_pages/answer_template.h"
#include "internal_pages/escape.h"
#include "internal_pages/page_assembly.h"
#include "internal_pages_templates.h"
#include "rpc/json.h"

namespace internal_pages {
namespace {

// Both list pages share the favicon look-up and their list styles; each adds
// its own markup and script.
std::string list_style(std::string_view page_style) {
  std::string style(templates::favicon_css());
  style += templates::list_pages_css();
  style += page_style;
  return style;
}

// The favicon look-up and the display rules both page scripts start with.
std::string list_prelude() {
  std::string prelude(templates::favicon_js());
  prelude += templates::list_pages_js();
  return prelude;
}

// The history page with `data` (escaped JSON) in its data element.
std::string history_document(std::string_view data) {
  // Invalid UTF-8 in a stored title or URL is written as U+FFFD, so writing
  // the rows never fails and no visit goes missing from the page.
  std::string body(templates::history_html());
  body += "<script type=\"application/json\" id=\"history-data\">";
  body += data;
  body += "</script>\n";
  return assemble_page(Page::kHistory, list_style(templates::history_css()), body, list_prelude(),
                       templates::history_js());
}

// The bookmarks page with `data` (escaped JSON) as its script literal.
std::string bookmarks_document(std::string_view data) {
  std::string prelude = list_prelude();
  prelude += "const data = ";
  prelude += data;
  prelude += ".map(withHost);\n";
  return assemble_page(Page::kBookmarks, list_style(templates::bookmarks_css()), templates::bookmarks_html(),
                       prelude, templates::bookmarks_js());
}

// The list pages' one slot: where the rows go, inside the data's brackets.
constexpr std::array<std::string_view, 1> kRowsSlot{"rows"};
constexpr std::string_view kRowsData = "[{{rows}}]";

// The answer template of `page` in `lang`. The documents are fixed text
// whose one slot survives every translation (a test renders each page in
// every interface language), so a failure is a broken build.
AnswerTemplate make_answer(ListPage page, std::string_view lang) {
  const std::string document = page == ListPage::kHistory ? history_document(kRowsData) : bookmarks_document(kRowsData);
  auto made = AnswerTemplate::make(document, kRowsSlot, lang);
  if (!made || made->slot_count() != 1) {
    std::fprintf(stderr, "list page template: %s\n", made ? "not one rows slot" : made.error().c_str());
    std::abort();
  }
  return std::move(*made);
}

// The templates of one page in every interface language, English first.
// Made on the page's first render: a few milliseconds, once.
using Answers = std::vector<AnswerTemplate>;

Answers make_answers(ListPage page) {
  Answers answers;
  for (const i18n::InterfaceLanguage& l : i18n::kInterfaceLanguages) answers.push_back(make_answer(page, l.code));
  return answers;
}

// The template for `lang`; for a code that is no interface language it is
// made into `scratch`.
const AnswerTemplate& answer_for(ListPage page, std::string_view lang, std::optional<AnswerTemplate>& scratch) {
  const auto answers = [page]() -> const Answers& {
    if (page == ListPage::kHistory) {
      static const Answers history = make_answers(ListPage::kHistory);
      return history;
    }
    static const Answers bookmarks = make_answers(ListPage::kBookmarks);
    return bookmarks;
  };
  for (std::size_t i = 0; i < i18n::kInterfaceLanguages.size(); ++i) {
    if (i18n::kInterfaceLanguages[i].code == lang) return answers()[i];
  }
  // Any other code only marks the page's language.
  scratch = make_answer(page, lang);
  return *scratch;
}

}  // namespace

std::string build_history_html(const rpc::Json& rows) { return history_document(script_json(rows)); }

std::string build_bookmarks_html(const rpc::Json& rows) { return bookmarks_document(script_json(rows)); }

// The answer's strings, escaped for every layer they pass through; never
// refused (invalid UTF-8 becomes U+FFFD).
bool write_answered_string(std::string& out, std::string_view text) {
  append_answered_script_string(out, text);
  return true;
}

ListPageAnswer::ListPageAnswer(ListPage page, std::string_view lang, std::size_t data_bytes)
    : rows_(out_, &write_answered_string) {
  std::optional<AnswerTemplate> scratch;
  const AnswerTemplate& answer = answer_for(page, lang, scratch);
  out_.reserve(answer.pieces_size() + data_bytes);
  out_ += answer.piece(0);
  after_ = answer.piece(1);
}

std::string ListPageAnswer::finish() && {
  out_ += after_;
  return std::move(out_);
}

}  // namespace internal_pages
