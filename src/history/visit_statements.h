// The SQL statements that recording a visit runs, in one place so that the
// benchmark's floor can run exactly the same text.
#pragma once

#include <string>
#include <string_view>

namespace history::statements {

// ?1 url; ?2 merge window start; ?3, ?4 date-only and space forms of the day
// 15 hours before it; ?5 the window start minus 15 hours. Yields the id.
const std::string& merge_lookup();

// ?1 title, ?2 visit time, ?3 id.
inline constexpr std::string_view kUpdateVisit =
    "UPDATE browsing_history SET title = ?1, visited_at = ?2 WHERE id = ?3";

// ?1 id, ?2 url, ?3 title, ?4 visit time, ?5 workspace id or NULL.
inline constexpr std::string_view kInsertVisit =
    "INSERT INTO browsing_history (id, url, title, visited_at, workspace_id) VALUES (?1, ?2, ?3, ?4, ?5)";


// ?1 the cut-off, ?2 the cut-off plus 15 hours.
const std::string& retention_delete();

}  // namespace history::statements
