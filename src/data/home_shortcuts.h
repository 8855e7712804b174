// The shortcut tiles of the browser's home page. A tile's picture is kept
// inline as a data URL text, so no files lie beside the database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "storage/database.h"

namespace data {

struct HomeShortcut {
  std::string id;
  std::string url;    // trimmed of surrounding white space when saved
  std::string title;  // as sent
  std::string icon_data;  // a "data:image/" URL, or empty for no picture
  std::int64_t sort_order = 0;
};

// The longest picture text accepted: a Base64 data URL of this length holds
// about 384 KB of image.
inline constexpr std::size_t kMaxIconDataBytes = 524288;

// Every tile in grid order (position, then creation time).
Result<std::vector<HomeShortcut>> list_home_shortcuts(storage::Database& db);

// Checks, before anything is written: the URL trimmed of Unicode white space
// must not be empty ("Enter a URL for the shortcut."); a non-empty
// `icon_data` must begin with "data:image/" ("Icon must be an image file.")
// and be at most kMaxIconDataBytes long ("Icon image is too large — choose a
// smaller image (under ~380 KB).").
//
// Without `id` a new tile goes after the last one. With `id` the tile's URL
// and title change, and its picture too when `icon_data` is given (the empty
// text removes it); the tile is then read back, and an unknown id fails with
// "Query returned no rows" without creating anything. Position and creation
// time never change on update.
Result<HomeShortcut> upsert_home_shortcut(storage::Database& db, const std::optional<std::string>& id,
                                          std::string_view url, std::string_view title,
                                          const std::optional<std::string>& icon_data);

// Deletes the tile; "shortcut not found" when there is none with `id`.
Result<void> delete_home_shortcut(storage::Database& db, std::string_view id);

}  // namespace data
