// The history and bookmarks pages: read-only lists whose rows the page script
// searches, groups, counts and charts in the web view.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "rpc/json_fwd.h"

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

  // A row is begin_row, its members in their record's order, end_row.
  void begin_row();
  void text(std::string_view key, std::string_view value);
  void optional_text(std::string_view key, const std::optional<std::string>& value);
  void end_row() { out_ += '}'; }

  // The answer's JSON text.
  std::string finish() &&;

 private:
  void key(std::string_view key);

  std::string out_;
  std::string after_;
  bool first_row_ = true;
  bool first_member_ = true;
};

}  // namespace internal_pages
