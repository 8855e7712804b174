#include "history/visits.h"

#include <fmt/format.h>

#include "base/text.h"
#include "base/uuid.h"
#include "history/retention.h"
#include "history/visit_eligibility.h"
#include "history/visit_statements.h"
#include "history/visit_time.h"
#include "rpc/json.h"
#include "urlutil/host_classification.h"
#include "urlutil/host_for_url.h"

namespace history {
namespace {

constexpr std::int64_t kListSize = 500;

std::string stored_title(std::string_view url, std::string_view title) {
  const std::string_view trimmed = base::trim_unicode_whitespace(title);
  return trimmed.empty() ? urlutil::host_for_url(url) : std::string(trimmed);
}

// The id of the visit to merge with, if any; a failing look-up counts as none.
std::optional<std::string> find_recent_visit(storage::Database& db, std::string_view url, base::SystemTime now) {
  const auto bounds = cut_off_bounds(merge_window_start(now));
  if (!bounds) return std::nullopt;
  auto stmt = db.prepare(statements::merge_lookup());
  if (!stmt) return std::nullopt;
  stmt->bind(1, url)
      .bind(2, std::string_view(bounds->cut))
      .bind(3, std::string_view(bounds->day_before))
      .bind(4, std::string_view(bounds->day_before_t))
      .bind(5, std::string_view(bounds->slack_before));
  auto row = stmt->step();
  if (!row || !*row) return std::nullopt;
  return stmt->text(0);
}

Result<void> update_visit(storage::Database& db, const std::string& id, std::string_view title,
                          std::string_view visited_at) {
  auto stmt = db.prepare(statements::kUpdateVisit);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, title).bind(2, visited_at).bind(3, std::string_view(id));
  return stmt->run();
}

Result<void> insert_visit(storage::Database& db, std::string_view url, std::string_view title,
                          std::string_view visited_at, const std::optional<std::string>& workspace_id) {
  auto stmt = db.prepare(statements::kInsertVisit);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(base::new_uuid_v4())).bind(2, url).bind(3, title).bind(4, visited_at).bind(5, workspace_id);
  return stmt->run();
}

std::optional<std::string> optional_text(const storage::Statement& stmt, int column) {
  if (stmt.is_null(column)) return std::nullopt;
  return stmt.text(column);
}

}  // namespace

Result<void> record_browsing_visit(storage::Database& db, std::string_view url, std::string_view title,
                                   const std::optional<std::string>& workspace_id, base::SystemTime now) {
  if (!should_record_history_url(url)) return {};
  const std::string visited_at = base::format_rfc3339(now);
  const std::string new_title = stored_title(url, title);
  const auto recent = find_recent_visit(db, url, now);
  auto written = recent ? update_visit(db, *recent, new_title, visited_at)
                        : insert_visit(db, url, new_title, visited_at, workspace_id);
  if (!written) return written;
  return apply_history_retention(db, now);
}

Result<void> prune_invalid_history_entries(storage::Database& db) {
  auto stmt = db.prepare(
      "DELETE FROM browsing_history WHERE length(url) > ?1 OR instr(lower(url), 'data:') > 0 "
      "OR instr(lower(url), 'charset=utf-8;base64') > 0");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, static_cast<std::int64_t>(kMaxHistoryUrlLength));
  return stmt->run();
}

Result<std::int64_t> prune_tracker_history_entries(storage::Database& db) {
  std::vector<std::string> doomed;
  {
    auto stmt = db.prepare("SELECT id, url FROM browsing_history");
    if (!stmt) return fail(std::move(stmt).error());
    auto rows = stmt->rows();
    for (const storage::Statement& row : rows) {
      if (urlutil::host_is_ad_tracker(urlutil::host_for_url(row.text(1)))) doomed.push_back(row.text(0));
    }
    if (auto ok = rows.status(); !ok) return fail(std::move(ok).error());
  }
  std::int64_t deleted = 0;
  for (const std::string& id : doomed) {
    auto stmt = db.prepare("DELETE FROM browsing_history WHERE id = ?1");
    if (!stmt) return fail(std::move(stmt).error());
    stmt->bind(1, std::string_view(id));
    if (auto ok = stmt->run(); !ok) return fail(std::move(ok).error());
    deleted += db.changes();
  }
  return deleted;
}

Result<std::vector<HistoryEntry>> load_browsing_history(storage::Database& db) {
  if (auto ok = prune_invalid_history_entries(db); !ok) return fail(std::move(ok).error());
  if (auto pruned = prune_tracker_history_entries(db); !pruned) return fail(std::move(pruned).error());
  auto stmt = db.prepare(
      "SELECT h.id, h.url, h.title, h.visited_at, h.workspace_id, w.name FROM browsing_history h "
      "LEFT JOIN workspaces w ON w.id = h.workspace_id "
      "ORDER BY h.visited_at DESC, h.title COLLATE NOCASE LIMIT ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, kListSize);
  std::vector<HistoryEntry> entries;
  auto rows = stmt->rows();
  for (const storage::Statement& row : rows) {
    HistoryEntry e{row.text(0),          row.text(1),          row.text(2), row.text(3),
                   optional_text(row, 4), optional_text(row, 5), {}};
    e.host = urlutil::host_for_url(e.url);
    entries.push_back(std::move(e));
  }
  if (auto ok = rows.status(); !ok) return fail(std::move(ok).error());
  return entries;
}

namespace {

// The SQL that created trigger `name`, as the profile stores it.
Result<std::string> stored_trigger(storage::Database& db, std::string_view name) {
  auto stmt = db.prepare("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, name);
  auto found = stmt->step();
  if (!found) return fail(std::move(found).error());
  if (!*found) return fail(fmt::format("trigger {} missing", name));
  return stmt->text(0);
}

}  // namespace

// The search index's delete trigger would take every visit out of the
// index one by one (8 times the cost of a plain DELETE; 10.7 s at 100,000
// visits, past the 5 s another process waits for the lock). Instead the
// trigger is set aside, the table emptied in one go and the index with its
// own 'delete-all', and the trigger put back exactly as stored, all in one
// transaction.
Result<void> clear_browsing_history(storage::Database& db) {
  auto transaction = storage::Transaction::begin(db);
  if (!transaction) return fail(std::move(transaction).error());
  auto trigger = stored_trigger(db, "history_text_delete");
  if (!trigger) return fail(std::move(trigger).error());
  for (const std::string_view sql :
       {"DROP TRIGGER history_text_delete", "DELETE FROM browsing_history",
        "INSERT INTO history_text(history_text) VALUES ('delete-all')"}) {
    if (auto ok = db.exec(sql); !ok) return ok;
  }
  if (auto ok = db.exec(*trigger); !ok) return ok;
  return transaction->commit();
}

}  // namespace history
