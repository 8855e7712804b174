// Recording, listing and clearing the browsing history.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/time.h"
#include "storage/database.h"

namespace history {

// One visit as returned to callers.
struct HistoryEntry {
  std::string id;
  std::string url;
  std::string title;
  std::string visited_at;
  std::optional<std::string> workspace_id;
  std::optional<std::string> workspace_name;  // none when the workspace is gone
  std::string host;                           // urlutil::host_for_url(url)
};

// Records a visit to `url` at `now` unless should_record_history_url refuses
// it (then succeeds without writing). A visit to the same URL (byte for
// byte) recorded at or after `now` truncated to whole seconds minus 45
// seconds is updated with the new title and time instead of adding a row.
// The stored title is `title` trimmed of Unicode white space, or the URL's
// host when that leaves nothing. After the write, apply_history_retention
// runs; its error is returned although the visit stays written.
Result<void> record_browsing_visit(storage::Database& db, std::string_view url, std::string_view title,
                                   const std::optional<std::string>& workspace_id, base::SystemTime now);

// Deletes rows whose URL is longer than 2048 characters or contains "data:"
// or "charset=utf-8;base64" in any ASCII case.
Result<void> prune_invalid_history_entries(storage::Database& db);

// Deletes rows whose URL's host is an ad/tracker host; returns how many.
// Deletions made before a failing one stay.
Result<std::int64_t> prune_tracker_history_entries(storage::Database& db);

// Prunes invalid and tracker rows, then returns the newest 500 visits,
// newest first, equal times ordered by title without regard to ASCII case.
Result<std::vector<HistoryEntry>> load_browsing_history(storage::Database& db);

// Deletes every visit.
Result<void> clear_browsing_history(storage::Database& db);

}  // namespace history
