// The history and bookmarks pages: read-only lists whose rows the page script
// searches, groups, counts and charts in the web view.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "rpc/json_fwd.h"
#include "rpc/json_stream.h"

namespace internal_pages {

// The history page with `rows` (HistoryEntry records, newest first) as the
// content of its `history-data` element; `[]` when they cannot be written.
std::string build_history_html(const rpc::Json& rows);

// The bookmarks page with `rows` (BookmarkListItem records, newest first)
// written as the script literal `data`; `[]` when they cannot be written.
std::string build_bookmarks_html(const rpc::Json& rows);

enum class ListPage { kHistory, kBookmarks };

// The render answer of a list page, {"html": …} with the page translated into
// `lang`, written as JSON text while the rows are read: the same text as
// writing the answer with the page of build_history_html or
// build_bookmarks_html after localize_page. Rows go into the page's `{{rows}}`
// slot as they come, each member escaped once for the three layers it passes
// through (its JSON string, the script data, the answer's string); the page's
// answer template (answer_template.h) is made once per language. The row data holds no text the
// translation could touch: it has no `<` or `>`, and every quote inside a
// string is escaped.
class ListPageAnswer {
 public:
  // `data_bytes` is a guess of the rows' size, to reserve the text once.
  ListPageAnswer(ListPage page, std::string_view lang, std::size_t data_bytes);
  ListPageAnswer(const ListPageAnswer&) = delete;
  ListPageAnswer& operator=(const ListPageAnswer&) = delete;

  // The stream the rows are written to, each row one value (an object with
  // its members in their record's order). Its strings are escaped with
  // append_answered_script_string.
  rpc::JsonStream& rows() { return rows_; }

  // The answer's JSON text.
  std::string finish() &&;

 private:
  std::string out_;
  std::string after_;
  rpc::JsonStream rows_;
};

}  // namespace internal_pages
