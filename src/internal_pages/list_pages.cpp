#include "internal_pages/list_pages.h"

#include <array>
#include <string_view>

#include "i18n/languages.h"
#include "i18n/localizer.h"
#include "internal_pages/escape.h"
#include "internal_pages/page_assembly.h"
#include "internal_pages_templates.h"
#include "rpc/json.h"
#include "rpc/json_writer.h"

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

// A translated page split where its rows go, both parts escaped as the
// inside of the answer's JSON string and completed to the answer's text.
struct Frame {
  std::string before;  // `{"html":"` and the page up to the rows' `[`
  std::string after;   // the page after the rows' `]`, then `"}`
};

// Stands in for the rows while the page is translated. It holds no `<`, `>`
// or `"`, so the translation sees the text around it as it sees the text
// around rows, and it is no page text.
constexpr std::string_view kRowsMark = "\x01rows\x01";

void append_answered(std::string& out, std::string_view page_text) {
  std::string escaped;
  escaped.reserve(page_text.size() + page_text.size() / 8 + 2);
  rpc::append_json_string(escaped, page_text);  // the templates are UTF-8
  out.append(escaped, 1, escaped.size() - 2);
}

Frame make_frame(ListPage page, std::string_view lang) {
  std::string mark(1, '[');
  mark += kRowsMark;
  mark += ']';
  const std::string document = page == ListPage::kHistory ? history_document(mark) : bookmarks_document(mark);
  const std::string translated = i18n::localize_page(document, lang);
  // The last one: an unknown language code, written into the head, may hold
  // the mark too; only fixed text follows the rows.
  const std::size_t at = translated.rfind(kRowsMark);
  Frame frame;
  frame.before = R"({"html":")";
  append_answered(frame.before, std::string_view(translated).substr(0, at));
  append_answered(frame.after, std::string_view(translated).substr(at + kRowsMark.size()));
  frame.after += R"("})";
  return frame;
}

// The frames of one page in every interface language, English first. Made
// on the page's first render: a few milliseconds, once.
using Frames = std::array<Frame, i18n::kInterfaceLanguages.size()>;

Frames make_frames(ListPage page) {
  Frames frames;
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = make_frame(page, i18n::kInterfaceLanguages[i].code);
  return frames;
}

// The frame for `lang`; for a code that is no interface language it is made
// into `scratch`.
const Frame& frame_for(ListPage page, std::string_view lang, Frame& scratch) {
  const auto frames = [page]() -> const Frames& {
    if (page == ListPage::kHistory) {
      static const Frames history = make_frames(ListPage::kHistory);
      return history;
    }
    static const Frames bookmarks = make_frames(ListPage::kBookmarks);
    return bookmarks;
  };
  for (std::size_t i = 0; i < i18n::kInterfaceLanguages.size(); ++i) {
    if (i18n::kInterfaceLanguages[i].code == lang) return frames()[i];
  }
  // Any other code only marks the page's language.
  scratch = make_frame(page, lang);
  return scratch;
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
  Frame scratch;
  const Frame& frame = frame_for(page, lang, scratch);
  out_.reserve(frame.before.size() + data_bytes + frame.after.size());
  out_ += frame.before;
  after_ = frame.after;
}

std::string ListPageAnswer::finish() && {
  out_ += after_;
  return std::move(out_);
}

}  // namespace internal_pages
