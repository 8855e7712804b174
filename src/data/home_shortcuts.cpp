/*
 * Keeps the home page's shortcut tiles in the database. `upsert_home_shortcut` checks the trimmed
 * URL and then the icon before touching storage. It then either creates a tile one position past
 * the highest, or updates the given tile and reads it back. Reading and listing share `read_row`,
 * which depends on each SELECT listing id, url, title, icon_data and sort_order in that order.
 * Deleting reports a missing id through the database's change count.
 */
#include "data/home_shortcuts.h"

#include "base/text.h"
#include "base/time.h"
#include "base/uuid.h"
#include "data/scalar_query.h"

namespace data {
namespace {

HomeShortcut read_row(const storage::Statement& stmt) {
  return HomeShortcut{
      .id = stmt.text(0),
      .url = stmt.text(1),
      .title = stmt.text(2),
      .icon_data = stmt.text(3),
      .sort_order = stmt.integer(4),
  };
}

// Refuses a picture that is not an image data URL or is too large; the type
// is checked first, so an oversized non-image gets the type message.
Result<void> check_icon(const std::optional<std::string>& icon_data) {
  // Both no picture and the empty text pass; the empty text is how an update clears the picture.
  if (!icon_data || icon_data->empty()) return {};
  // The prefix check is case-sensitive, so "DATA:IMAGE/..." fails, while the bare "data:image/"
  // passes.
  if (!icon_data->starts_with("data:image/")) return fail("Icon must be an image file.");
  // The limit is inclusive: a text of exactly 524288 bytes passes, and one of 524289 fails.
  if (icon_data->size() > kMaxIconDataBytes) {
    return fail("Icon image is too large \u2014 choose a smaller image (under ~380 KB).");
  }
  return {};
}

Result<HomeShortcut> create_shortcut(storage::Database& db, std::string_view url, std::string_view title,
                                     std::string_view icon_data) {
  const std::string id = base::new_uuid_v4();
  const std::string created_at = base::now_rfc3339();
  // A failed read of the last position puts the tile first.
  const std::int64_t position =
      query_integer(db, "SELECT COALESCE(MAX(sort_order), -1) + 1 FROM home_shortcuts").value_or(0);
  auto stmt = db.prepare(
      "INSERT INTO home_shortcuts (id, url, title, icon_data, sort_order, created_at)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(id))
      .bind(2, url)
      .bind(3, title)
      .bind(4, icon_data)
      .bind(5, position)
      .bind(6, std::string_view(created_at));
  if (auto ok = stmt->run(); !ok) return fail(std::move(ok).error());
  // The answer is built from the inputs rather than read back; it carries the trimmed URL the
  // caller passed and the computed position.
  return HomeShortcut{
      .id = id,
      .url = std::string(url),
      .title = std::string(title),
      .icon_data = std::string(icon_data),
      .sort_order = position,
  };
}

Result<void> update_shortcut(storage::Database& db, std::string_view id, std::string_view url,
                             std::string_view title, const std::optional<std::string>& icon_data) {
  // Without icon_data the stored picture is left alone; with it, even as the empty text, the
  // picture is overwritten. Neither statement touches sort_order or created_at.
  auto stmt = icon_data ? db.prepare("UPDATE home_shortcuts SET url = ?2, title = ?3, icon_data = ?4 WHERE id = ?1")
                        : db.prepare("UPDATE home_shortcuts SET url = ?2, title = ?3 WHERE id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, id).bind(2, url).bind(3, title);
  // ?4 exists only in the statement with the icon, so it is bound only in that case.
  if (icon_data) stmt->bind(4, std::string_view(*icon_data));
  return stmt->run();
}

Result<HomeShortcut> read_shortcut(storage::Database& db, std::string_view id) {
  auto stmt = db.prepare("SELECT id, url, title, icon_data, sort_order FROM home_shortcuts WHERE id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, id);
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  // An update of an unknown id succeeds without changing anything, so the missing tile only
  // surfaces here as no_rows.
  if (!*row) return fail(storage::no_rows());
  return read_row(*stmt);
}

}  // namespace

Result<std::vector<HomeShortcut>> list_home_shortcuts(storage::Database& db) {
  auto stmt = db.prepare(
      "SELECT id, url, title, icon_data, sort_order FROM home_shortcuts ORDER BY sort_order ASC, created_at ASC");
  if (!stmt) return fail(std::move(stmt).error());
  std::vector<HomeShortcut> out;
  auto rows = stmt->rows();
  for (const storage::Statement& row : rows) out.push_back(read_row(row));
  if (auto ok = rows.status(); !ok) return fail(std::move(ok).error());
  return out;
}

Result<HomeShortcut> upsert_home_shortcut(storage::Database& db, const std::optional<std::string>& id,
                                          std::string_view url, std::string_view title,
                                          const std::optional<std::string>& icon_data) {
  // Only the URL is trimmed; the title is stored exactly as given.
  const std::string_view trimmed = base::trim_unicode_whitespace(url);
  if (trimmed.empty()) return fail("Enter a URL for the shortcut.");
  // The URL check runs first, so an empty URL paired with a bad icon reports the URL message.
  if (auto ok = check_icon(icon_data); !ok) return fail(std::move(ok).error());
  if (!id) {
    // A new tile without an icon stores the empty text, which check_icon treats as no picture.
    return create_shortcut(db, trimmed, title, icon_data ? std::string_view(*icon_data) : std::string_view(""));
  }
  if (auto ok = update_shortcut(db, *id, trimmed, title, icon_data); !ok) return fail(std::move(ok).error());
  // The tile is read back so the answer carries the stored picture and position, which the update
  // may have left unchanged.
  return read_shortcut(db, *id);
}

Result<void> delete_home_shortcut(storage::Database& db, std::string_view id) {
  auto stmt = db.prepare("DELETE FROM home_shortcuts WHERE id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, id);
  if (auto ok = stmt->run(); !ok) return ok;
  // As with bookmarks, run succeeds on an unknown id, and only the zero change count reveals it.
  if (db.changes() == 0) return fail("shortcut not found");
  return {};
}

}  // namespace data
