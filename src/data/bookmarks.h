// The user's bookmarks. A bookmark belongs to one workspace or to none; the
// same address is bookmarked at most once per workspace (and once without a
// workspace) when added through `add_bookmark`. Addresses are compared byte
// for byte, without any normalisation.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "storage/database.h"

namespace data {

// The answer of `add_bookmark`.
struct Bookmark {
  std::string id;
  std::optional<std::string> workspace_id;
  std::string url;
  std::string title;
  std::string created_at;  // the time of the call that answered it
};

// One stored bookmark with the name of its workspace.
struct BookmarkListItem {
  std::string id;
  std::optional<std::string> workspace_id;
  std::optional<std::string> workspace_name;  // none without a workspace or when it no longer exists
  std::string url;
  std::string title;
  std::string created_at;
};

// Bookmarks `url` in `workspace_id` (none: without workspace). When that
// address is already bookmarked there, only its title changes and the answer
// carries its id; the stored creation time stays, while the answer's
// `created_at` is the time of this call. An unknown workspace fails with
// SQLite's foreign-key message.
Result<Bookmark> add_bookmark(storage::Database& db, const std::optional<std::string>& workspace_id,
                              std::string_view url, std::string_view title);

// Every bookmark, newest first; equal creation times by title, ignoring ASCII
// letter case.
Result<std::vector<BookmarkListItem>> load_bookmarks(storage::Database& db);
Result<std::vector<BookmarkListItem>> list_bookmarks(storage::Database& db);

// Deletes the bookmark; "bookmark not found" when there is none with `id`.
Result<void> delete_bookmark_in_db(storage::Database& db, std::string_view id);
Result<void> delete_bookmark(storage::Database& db, std::string_view id);

}  // namespace data
