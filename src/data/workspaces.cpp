/*
 * Keeps workspaces grouped by the `window_id` text of their rows. `list_workspaces` runs one query
 * that counts each workspace's non-draft tabs, and creates a default workspace when a window has
 * none. `create_workspace` appends after a window's highest position. `delete_workspace` refuses
 * to remove a window's last workspace. `forget_window` removes a whole non-main window together
 * with its active-workspace setting.
 */
#include "data/workspaces.h"

#include <algorithm>

#include "base/time.h"
#include "base/uuid.h"
#include "data/scalar_query.h"
#include "urlutil/host_classification.h"

namespace data {
namespace {

// Tabs count unless their address, after SQLite's trim of spaces, is
// exactly one of the draft addresses (no other white space is trimmed, and
// letter case counts, unlike urlutil::is_draft_tab_url: the shell relies on
// the count as it is).
const std::string& list_workspaces_sql() {
  // Built once, on first use, as a function-local static. Each draft address becomes a quoted SQL
  // literal, so addresses a and b would give "'a', 'b'" inside NOT IN.
  static const std::string kSql = [] {
    std::string drafts;
    for (std::string_view url : urlutil::kDraftTabUrls) {
      drafts += drafts.empty() ? "'" : ", '";
      drafts += url;  // plain ASCII, no quotes
      drafts += '\'';
    }
    // A correlated subquery counts each workspace's tabs, so a workspace without tabs gets 0.
    return "SELECT w.id, w.name, w.sort_order, w.created_at,"
           " (SELECT COUNT(*) FROM tabs t WHERE t.workspace_id = w.id"
           " AND trim(t.url) NOT IN (" + drafts + ")) AS tab_count"
           " FROM workspaces w WHERE w.window_id = ?1 ORDER BY w.sort_order, w.created_at";
  }();
  return kSql;
}

Result<std::vector<Workspace>> query_workspaces(storage::Database& db, std::string_view window_id) {
  auto stmt = db.prepare(list_workspaces_sql());
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, window_id);
  std::vector<Workspace> out;
  auto rows = stmt->rows();
  for (const storage::Statement& row : rows) {
    out.push_back(Workspace{
        .id = row.text(0),
        .name = row.text(1),
        .sort_order = static_cast<std::int32_t>(row.integer(2)),
        .created_at = row.text(3),
        .tab_count = static_cast<std::int32_t>(row.integer(4)),
    });
  }
  // A stepping error ends the loop early, so the status is checked after it.
  if (auto ok = rows.status(); !ok) return fail(std::move(ok).error());
  return out;
}

// The window of workspace `id`; nothing when there is no such workspace or
// the look-up fails.
std::optional<std::string> window_of(storage::Database& db, std::string_view id) {
  auto stmt = db.prepare("SELECT window_id FROM workspaces WHERE id = ?1");
  if (!stmt) return std::nullopt;
  stmt->bind(1, id);
  auto row = stmt->step();
  // A step error and a missing row both give nothing. `delete_workspace` then reports both as
  // "workspace not found".
  if (!row || !*row) return std::nullopt;
  return stmt->text(0);
}

}  // namespace

Result<std::vector<std::string>> list_window_ids(storage::Database& db) {
  auto stmt = db.prepare("SELECT DISTINCT window_id FROM workspaces ORDER BY window_id");
  if (!stmt) return fail(std::move(stmt).error());
  // The query's order is already ascending by bytes; only "main" moves.
  std::vector<std::string> ids{std::string(kMainWindow)};
  auto rows = stmt->rows();
  for (const storage::Statement& row : rows) {
    std::string id = row.text(0);
    if (id != kMainWindow) ids.push_back(std::move(id));
  }
  if (auto ok = rows.status(); !ok) return fail(std::move(ok).error());
  return ids;
}

Result<std::vector<Workspace>> list_workspaces(storage::Database& db, std::string_view window_id) {
  auto listed = query_workspaces(db, window_id);
  // A failure or a non-empty list is returned as it is. Only an empty window gets a default
  // workspace.
  if (!listed || !listed->empty()) return listed;
  if (auto created = create_workspace(db, kDefaultWorkspaceName, window_id); !created) {
    return fail(std::move(created).error());
  }
  // Queried again rather than returning the created workspace, so the answer comes from the same
  // counting query.
  return query_workspaces(db, window_id);
}

Result<Workspace> create_workspace(storage::Database& db, std::string_view name, std::string_view window_id) {
  Workspace ws{.id = base::new_uuid_v4(), .name = std::string(name), .created_at = base::now_rfc3339()};
  // An empty window gives COALESCE(NULL, -1) + 1 = 0; with a highest position of 3 it gives 4.
  auto next = query_integer(db, "SELECT COALESCE(MAX(sort_order), -1) + 1 FROM workspaces WHERE window_id = ?1",
                            window_id);
  if (!next) return fail(std::move(next).error());
  ws.sort_order = static_cast<std::int32_t>(*next);
  auto stmt = db.prepare(
      "INSERT INTO workspaces (id, name, sort_order, created_at, window_id) VALUES (?1, ?2, ?3, ?4, ?5)");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(ws.id))
      .bind(2, std::string_view(ws.name))
      .bind(3, std::int64_t{ws.sort_order})
      .bind(4, std::string_view(ws.created_at))
      .bind(5, window_id);
  if (auto ok = stmt->run(); !ok) return fail(std::move(ok).error());
  return ws;
}

Result<void> delete_workspace(storage::Database& db, std::string_view id) {
  const auto window = window_of(db, id);
  if (!window) return fail("workspace not found");
  // The count is per window, so the last workspace of one window is protected even when others
  // exist elsewhere.
  auto count = query_integer(db, "SELECT COUNT(*) FROM workspaces WHERE window_id = ?1", *window);
  if (!count) return fail(std::move(count).error());
  if (*count <= 1) return fail("Cannot delete the last workspace");
  auto stmt = db.prepare("DELETE FROM workspaces WHERE id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, id);
  if (auto ok = stmt->run(); !ok) return ok;
  // Zero changed rows means the row disappeared after the look-up; that is also reported as not
  // found.
  if (db.changes() == 0) return fail("workspace not found");
  return {};
}

Result<void> forget_window(storage::Database& db, std::string_view window_id) {
  // Refused before any statement runs, so the main window's rows are never touched.
  if (window_id == kMainWindow) return fail("the main window cannot be forgotten");
  {
    // Workspaces are deleted first. If deleting the setting fails afterwards, they stay deleted.
    auto stmt = db.prepare("DELETE FROM workspaces WHERE window_id = ?1");
    if (!stmt) return fail(std::move(stmt).error());
    stmt->bind(1, window_id);
    if (auto ok = stmt->run(); !ok) return ok;
  }
  auto stmt = db.prepare("DELETE FROM settings WHERE key = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  // The setting is keyed per window; for example, window "w2" gives "active_workspace_id:w2".
  const std::string key = "active_workspace_id:" + std::string(window_id);
  stmt->bind(1, std::string_view(key));
  return stmt->run();
}

}  // namespace data
