/*
 * Stores, lists and deletes bookmarks in the database. `add_bookmark` first looks the address up
 * in the given workspace through `find_bookmark`, then either retitles the row it found or inserts
 * a new one under a fresh UUID, so the look-up has to come before the write. `load_bookmarks`
 * joins each bookmark to its workspace's name. `delete_bookmark_in_db` tells a missing id from a
 * real delete by the database's change count.
 */
#include "data/bookmarks.h"

#include "base/time.h"
#include "base/uuid.h"

namespace data {
namespace {

// The id of the bookmark of `url` in `workspace_id`; nothing when there is
// none or the look-up fails (a failed look-up then adds a new bookmark).
std::optional<std::string> find_bookmark(storage::Database& db, const std::optional<std::string>& workspace_id,
                                         std::string_view url) {
  // `IS` rather than `=`, so that a NULL workspace matches bookmarks without one.
  auto stmt = db.prepare("SELECT id FROM bookmarks WHERE workspace_id IS ?1 AND url = ?2 LIMIT 1");
  if (!stmt) return std::nullopt;
  stmt->bind(1, workspace_id).bind(2, url);
  auto row = stmt->step();
  if (!row || !*row) return std::nullopt;
  return stmt->text(0);
}

Result<void> retitle_bookmark(storage::Database& db, std::string_view id, std::string_view title) {
  auto stmt = db.prepare("UPDATE bookmarks SET title = ?2 WHERE id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, id).bind(2, title);
  // An id that matches no row updates nothing and still succeeds; add_bookmark only passes an id
  // that find_bookmark has just returned.
  return stmt->run();
}

Result<void> insert_bookmark(storage::Database& db, const Bookmark& b) {
  auto stmt =
      db.prepare("INSERT INTO bookmarks (id, workspace_id, url, title, created_at) VALUES (?1, ?2, ?3, ?4, ?5)");
  if (!stmt) return fail(std::move(stmt).error());
  // The workspace is bound as the optional itself, as in find_bookmark, so a bookmark without a
  // workspace is stored in the form that find_bookmark's `IS ?1` matches.
  stmt->bind(1, std::string_view(b.id))
      .bind(2, b.workspace_id)
      .bind(3, std::string_view(b.url))
      .bind(4, std::string_view(b.title))
      .bind(5, std::string_view(b.created_at));
  return stmt->run();
}

}  // namespace

Result<Bookmark> add_bookmark(storage::Database& db, const std::optional<std::string>& workspace_id,
                              std::string_view url, std::string_view title) {
  const std::string now = base::now_rfc3339();
  auto existing = find_bookmark(db, workspace_id, url);
  // `created_at` is set from `now` in both branches, but retitle_bookmark writes only the title,
  // so the stored time and the answered time differ for an existing bookmark.
  const Bookmark b{
      .id = existing ? std::move(*existing) : base::new_uuid_v4(),
      .workspace_id = workspace_id,
      .url = std::string(url),
      .title = std::string(title),
      .created_at = now,
  };
  // Only the title needs writing for a found bookmark, because the look-up already matched its
  // workspace and address.
  auto written = existing ? retitle_bookmark(db, b.id, b.title) : insert_bookmark(db, b);
  if (!written) return fail(std::move(written).error());
  return b;
}

Result<std::vector<BookmarkListItem>> load_bookmarks(storage::Database& db) {
  auto stmt = db.prepare(
      "SELECT b.id, b.workspace_id, w.name, b.url, b.title, b.created_at FROM bookmarks b"
      " LEFT JOIN workspaces w ON w.id = b.workspace_id"
      " ORDER BY b.created_at DESC, b.title COLLATE NOCASE");
  if (!stmt) return fail(std::move(stmt).error());
  // Columns 1 and 2 can be NULL: workspace_id for a bookmark without a workspace, and the joined
  // name when the LEFT JOIN finds no workspace row.
  const auto optional_text = [&](int column) {
    return stmt->is_null(column) ? std::optional<std::string>() : std::optional<std::string>(stmt->text(column));
  };
  std::vector<BookmarkListItem> out;
  auto rows = stmt->rows();
  for (const storage::Statement& row : rows) {
    out.push_back(BookmarkListItem{
        .id = row.text(0),
        .workspace_id = optional_text(1),
        .workspace_name = optional_text(2),
        .url = row.text(3),
        .title = row.text(4),
        .created_at = row.text(5),
    });
  }
  // A step failure ends the loop quietly, so the status is checked afterwards to keep a partial
  // list from passing as complete.
  if (auto ok = rows.status(); !ok) return fail(std::move(ok).error());
  return out;
}

Result<std::vector<BookmarkListItem>> list_bookmarks(storage::Database& db) { return load_bookmarks(db); }

Result<void> delete_bookmark_in_db(storage::Database& db, std::string_view id) {
  auto stmt = db.prepare("DELETE FROM bookmarks WHERE id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, id);
  if (auto ok = stmt->run(); !ok) return ok;
  // run succeeds even when the WHERE matches nothing, so the change count is what reveals an
  // unknown id; it reflects the last statement, so it must be read right after run.
  if (db.changes() == 0) return fail("bookmark not found");
  return {};
}

Result<void> delete_bookmark(storage::Database& db, std::string_view id) { return delete_bookmark_in_db(db, id); }

}  // namespace data
