#include "internal_pages/list_pages.h"

#include <string_view>

#include "internal_pages/escape.h"
#include "internal_pages/page_assembly.h"
#include "internal_pages_templates.h"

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

}  // namespace

std::string build_history_html(const rpc::Json& rows) {
  // Invalid UTF-8 in a stored title or URL is written as U+FFFD, so writing
  // the rows never fails and no visit goes missing from the page.
  std::string body(templates::history_html());
  body += "<script type=\"application/json\" id=\"history-data\">";
  body += script_json(rows);
  body += "</script>\n";
  return assemble_page(Page::kHistory, list_style(templates::history_css()), body, list_prelude(),
                       templates::history_js());
}

std::string build_bookmarks_html(const rpc::Json& rows) {
  std::string prelude = list_prelude();
  prelude += "const data = ";
  prelude += script_json(rows);
  prelude += ".map(withHost);\n";
  return assemble_page(Page::kBookmarks, list_style(templates::bookmarks_css()), templates::bookmarks_html(),
                       prelude, templates::bookmarks_js());
}

}  // namespace internal_pages
