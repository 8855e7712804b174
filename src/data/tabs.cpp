/*
 * Stores the open tabs of each workspace through `storage::Database`, one prepared statement per
 * step. `upsert_tab` looks up whether the tab exists, clears its workspace's active flags when
 * needed, then updates or inserts. `move_tab_to_window` picks a target workspace, creating one if
 * required, then moves the tab and clears the other active flags there. Nothing here rolls back:
 * when a later statement fails, earlier writes stay.
 */
#include "data/tabs.h"

#include <fmt/format.h>

#include "base/time.h"
#include "base/uuid.h"
#include "data/scalar_query.h"

namespace data {
namespace {

// Next free position in a workspace. An empty workspace gives MAX NULL, so COALESCE yields -1 and
// the result is 0; with a highest position of 7 it is 8. Gaps are never closed.
constexpr std::string_view kNextTabPosition =
    "SELECT COALESCE(MAX(sort_order), -1) + 1 FROM tabs WHERE workspace_id = ?1";

// The workspace of tab `id`, or nothing when there is no such tab.
Result<std::optional<std::string>> workspace_of_tab(storage::Database& db, std::string_view id) {
  auto stmt = db.prepare("SELECT workspace_id FROM tabs WHERE id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, id);
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  // No row means no such tab, which is reported as an empty optional rather than as a failure.
  if (!*row) return std::optional<std::string>();
  return std::optional<std::string>(stmt->text(0));
}

// Clears every tab of the workspace, including the one about to be written. The later update or
// insert then sets that tab's own flag.
Result<void> deactivate_all(storage::Database& db, std::string_view workspace_id) {
  auto stmt = db.prepare("UPDATE tabs SET active = 0 WHERE workspace_id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, workspace_id);
  return stmt->run();
}

// Leaves `workspace_id`, `sort_order` and `created_at` as stored. An existing tab therefore keeps
// its workspace, position and creation time, whatever the answer says.
Result<void> update_tab(storage::Database& db, const Tab& tab) {
  auto stmt = db.prepare("UPDATE tabs SET url = ?2, title = ?3, active = ?4, updated_at = ?5 WHERE id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(tab.id))
      .bind(2, std::string_view(tab.url))
      .bind(3, std::string_view(tab.title))
      .bind(4, std::int64_t{tab.active})
      .bind(5, std::string_view(tab.updated_at));
  return stmt->run();
}

Result<void> insert_tab(storage::Database& db, const Tab& tab) {
  // The position is read before the insert, and the insert binds it instead of `tab.sort_order`.
  // The caller's answer keeps 0 while the row gets, for example, 8.
  auto position = query_integer(db, kNextTabPosition, tab.workspace_id);
  if (!position) return fail(std::move(position).error());
  auto stmt = db.prepare(
      "INSERT INTO tabs (id, workspace_id, url, title, sort_order, active, created_at, updated_at)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(tab.id))
      .bind(2, std::string_view(tab.workspace_id))
      .bind(3, std::string_view(tab.url))
      .bind(4, std::string_view(tab.title))
      .bind(5, *position)
      .bind(6, std::int64_t{tab.active})
      .bind(7, std::string_view(tab.created_at))
      .bind(8, std::string_view(tab.updated_at));
  return stmt->run();
}

// The row of "SELECT id, name, sort_order, created_at ..." as a workspace
// with `tab_count` 0, or nothing when the statement yields no row.
Result<std::optional<Workspace>> find_workspace(storage::Database& db, std::string_view sql,
                                                std::string_view first, std::optional<std::string_view> second) {
  auto stmt = db.prepare(sql);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, first);
  // The second placeholder is bound only when a value is given, so statements with just `?1` can
  // pass `std::nullopt`.
  if (second) stmt->bind(2, *second);
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return std::optional<Workspace>();
  // `tab_count` is left at its default of 0.
  return std::optional<Workspace>(Workspace{
      .id = stmt->text(0),
      .name = stmt->text(1),
      .sort_order = static_cast<std::int32_t>(stmt->integer(2)),
      .created_at = stmt->text(3),
  });
}

// The named workspace when it lies in the window, else the window's first
// workspace, else a new one called `workspace_name`.
Result<Workspace> target_workspace(storage::Database& db, std::string_view window_id,
                                   std::string_view workspace_name,
                                   const std::optional<std::string>& workspace_id) {
  // A named workspace counts only when its id and window both match. A look-up error stops here,
  // but no matching row falls through to the window's first workspace.
  if (workspace_id) {
    auto named = find_workspace(
        db, "SELECT id, name, sort_order, created_at FROM workspaces WHERE id = ?1 AND window_id = ?2",
        *workspace_id, window_id);
    if (!named) return fail(std::move(named).error());
    if (*named) return std::move(**named);
  }
  // The window's first workspace is the one with the lowest position, with creation time breaking
  // ties.
  auto first = find_workspace(db,
                              "SELECT id, name, sort_order, created_at FROM workspaces WHERE window_id = ?1"
                              " ORDER BY sort_order, created_at LIMIT 1",
                              window_id, std::nullopt);
  if (!first) return fail(std::move(first).error());
  if (*first) return std::move(**first);
  // Reached only when the window has no workspace. The new one gets position 0 and stays even if
  // the caller then fails.
  return create_workspace(db, workspace_name, window_id);
}

}  // namespace

Result<std::vector<Tab>> list_tabs(storage::Database& db, std::string_view workspace_id) {
  auto stmt = db.prepare(
      "SELECT id, workspace_id, url, title, sort_order, active, created_at, updated_at FROM tabs"
      " WHERE workspace_id = ?1 ORDER BY sort_order, created_at");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, workspace_id);
  std::vector<Tab> out;
  auto rows = stmt->rows();
  // A stepping error ends the loop early, so `status()` below is what tells a short list from a
  // failure.
  for (const storage::Statement& row : rows) {
    out.push_back(Tab{
        .id = row.text(0),
        .workspace_id = row.text(1),
        .url = row.text(2),
        .title = row.text(3),
        .sort_order = static_cast<std::int32_t>(row.integer(4)),
        .active = row.integer(5) != 0,
        .created_at = row.text(6),
        .updated_at = row.text(7),
    });
  }
  if (auto ok = rows.status(); !ok) return fail(std::move(ok).error());
  return out;
}

Result<Tab> upsert_tab(storage::Database& db, const std::optional<std::string>& id,
                       std::string_view workspace_id, std::string_view url, std::string_view title,
                       bool active) {
  // A single timestamp serves as both `created_at` and `updated_at` of the answer.
  const std::string now = base::now_rfc3339();
  // A given id is used as is, even for a new tab. Only an absent id gets a fresh UUID.
  std::string tab_id = id ? *id : base::new_uuid_v4();
  // An existing tab keeps its workspace: an upsert never moves a tab.
  auto current = workspace_of_tab(db, tab_id);
  // A failed look-up returns before anything is written.
  if (!current) return fail(std::move(current).error());
  const bool exists = current->has_value();
  const Tab tab{
      .id = std::move(tab_id),
      .workspace_id = exists ? std::move(**current) : std::string(workspace_id),
      .url = std::string(url),
      .title = std::string(title),
      .sort_order = 0,
      .active = active,
      .created_at = now,
      .updated_at = now,
  };
  // Deactivation comes before the write, so the written tab's own active flag survives. For a new
  // tab in an unknown workspace it matches no rows, and the insert then fails on the foreign key.
  if (active) {
    if (auto ok = deactivate_all(db, tab.workspace_id); !ok) return fail(std::move(ok).error());
  }
  // `exists` decides between update and insert, so the same call serves both cases.
  if (auto ok = exists ? update_tab(db, tab) : insert_tab(db, tab); !ok) return fail(std::move(ok).error());
  return tab;
}

Result<void> close_tab(storage::Database& db, std::string_view id) {
  auto stmt = db.prepare("DELETE FROM tabs WHERE id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, id);
  return stmt->run();
}

Result<void> reorder_tabs(storage::Database& db, std::string_view workspace_id,
                          std::span<const std::string> tab_ids) {
  const std::string now = base::now_rfc3339();
  // Each id gets its index as position. For example, {"c", "a"} stores c at 0 and a at 1, and an
  // empty span does nothing and succeeds.
  for (std::size_t i = 0; i < tab_ids.size(); ++i) {
    auto stmt = db.prepare("UPDATE tabs SET sort_order = ?1, updated_at = ?2 WHERE id = ?3 AND workspace_id = ?4");
    if (!stmt) return fail(std::move(stmt).error());
    stmt->bind(1, static_cast<std::int64_t>(i))
        .bind(2, std::string_view(now))
        .bind(3, std::string_view(tab_ids[i]))
        .bind(4, workspace_id);
    if (auto ok = stmt->run(); !ok) return ok;
    // Zero changed rows means the id is unknown or belongs to another workspace. Positions written
    // for earlier ids stay.
    if (db.changes() == 0) return fail(fmt::format("tab not found in workspace: {}", tab_ids[i]));
  }
  return {};
}

Result<Workspace> move_tab_to_window(storage::Database& db, std::string_view tab_id,
                                     std::string_view target_window_id, std::string_view workspace_name,
                                     const std::optional<std::string>& target_workspace_id) {
  auto target = target_workspace(db, target_window_id, workspace_name, target_workspace_id);
  // On failure the error result is returned as it came.
  if (!target) return target;
  // Set explicitly, so the answer reports 0 whether the workspace was found or created.
  target->tab_count = 0;
  const std::string now = base::now_rfc3339();
  // Read before the move. If the tab already sits in the target, its own position counts, so it
  // still goes to the end.
  auto position = query_integer(db, kNextTabPosition, target->id);
  if (!position) return fail(std::move(position).error());
  {
    auto stmt = db.prepare(
        "UPDATE tabs SET workspace_id = ?1, sort_order = ?2, active = 1, updated_at = ?3 WHERE id = ?4");
    if (!stmt) return fail(std::move(stmt).error());
    stmt->bind(1, std::string_view(target->id)).bind(2, *position).bind(3, std::string_view(now)).bind(4, tab_id);
    if (auto ok = stmt->run(); !ok) return fail(std::move(ok).error());
    // An unknown tab is detected only here, after the target workspace may already have been
    // created.
    if (db.changes() == 0) return fail(fmt::format("tab not found: {}", tab_id));
  }
  // Runs after the move and excludes the moved tab by id, leaving it the target's only active tab.
  // Flags in the workspace it left are not touched.
  auto stmt = db.prepare("UPDATE tabs SET active = 0 WHERE workspace_id = ?1 AND id <> ?2");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(target->id)).bind(2, tab_id);
  if (auto ok = stmt->run(); !ok) return fail(std::move(ok).error());
  return target;
}

}  // namespace data
