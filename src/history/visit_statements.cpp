#include "history/visit_statements.h"

#include <fmt/format.h>

#include "history/visit_time.h"

namespace history::statements {

// Rows in our own form are found from the window start upwards; rows in
// other forms may also sort below it, as date-only and space forms of the
// day 15 hours earlier or above the text of 15 hours earlier. Each candidate
// is then compared as a point in time.
const std::string& merge_lookup() {
  static const std::string kSql = fmt::format(
      "SELECT id FROM browsing_history WHERE url = ?1 AND rowid IN ("
      "SELECT rowid FROM browsing_history WHERE visited_at >= ?2 "
      "UNION ALL "
      "SELECT rowid FROM browsing_history WHERE visited_at >= ?3 AND visited_at < ?4 "
      "UNION ALL "
      "SELECT rowid FROM browsing_history WHERE visited_at >= ?5 AND visited_at < ?2 AND NOT {0}) "
      "AND CASE WHEN {0} THEN visited_at >= ?2 ELSE datetime(visited_at) >= datetime(?2) END "
      "ORDER BY julianday(visited_at) DESC, visited_at DESC LIMIT 1",
      own_form_condition());
  return kSql;
}

// Every row whose text sorts below the cut-off, those in our form by their
// text, the others as SQLite reads them as times (to the second), plus rows in other forms whose text sorts up to 15
// hours above it.
const std::string& retention_delete() {
  static const std::string kSql = fmt::format(
      "DELETE FROM browsing_history WHERE rowid IN ("
      "SELECT rowid FROM browsing_history WHERE visited_at < ?1 "
      "AND ({0} OR datetime(visited_at) < datetime(?1)) "
      "UNION ALL "
      "SELECT rowid FROM browsing_history WHERE visited_at >= ?1 AND visited_at < ?2 AND NOT {0} "
      "AND datetime(visited_at) < datetime(?1))",
      own_form_condition());
  return kSql;
}

}  // namespace history::statements
