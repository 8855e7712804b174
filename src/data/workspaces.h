// Workspaces and the browser windows they belong to. A window exists only as
// the `window_id` text on its workspaces; "main" is the browser's main window,
// which is always listed and can never be forgotten.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "storage/database.h"

namespace data {

// The window that always exists.
inline constexpr std::string_view kMainWindow = "main";

// The name of the workspace made for a window that has none.
inline constexpr std::string_view kDefaultWorkspaceName = "Personal";

struct Workspace {
  std::string id;
  std::string name;
  std::int32_t sort_order = 0;  // position within its window; gaps are kept
  std::string created_at;
  // Tabs whose address, trimmed of spaces, is neither empty nor a bare
  // "https://", "http://", "https:/" or "http:/". Only `list_workspaces`
  // counts; every other function that returns a workspace reports 0.
  std::int32_t tab_count = 0;
};

// Every window id: "main" first, then the others in ascending byte order.
// Never empty.
Result<std::vector<std::string>> list_window_ids(storage::Database& db);

// The workspaces of `window_id` by position, then creation time, each with
// its tab count. A window without workspaces first gets a new "Personal" one,
// so the list is never empty.
Result<std::vector<Workspace>> list_workspaces(storage::Database& db, std::string_view window_id);

// Adds a workspace after the last one of `window_id` (position 0 in an empty
// window). The name is stored as given, even when empty.
Result<Workspace> create_workspace(storage::Database& db, std::string_view name, std::string_view window_id);

// Deletes the workspace with its tabs; bookmarks and history rows that named
// it keep their row without a workspace. Fails with "workspace not found" for
// an unknown id and with "Cannot delete the last workspace" when it is the
// only one of its window.
Result<void> delete_workspace(storage::Database& db, std::string_view id);

// Deletes every workspace (and tab) of `window_id` and the window's
// `active_workspace_id:<window_id>` setting; succeeds when there was nothing
// to delete. The main window fails with "the main window cannot be
// forgotten". A failure on the setting leaves the workspaces deleted.
Result<void> forget_window(storage::Database& db, std::string_view window_id);

}  // namespace data
