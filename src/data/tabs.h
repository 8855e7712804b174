// The open tabs of every workspace, kept so that the shell can restore them.
// Positions are not kept dense: a new tab goes after the highest position of
// its workspace and gaps stay. After an upsert with `active` or a move, that
// tab is the only active one of its workspace; nothing else touches the
// other tabs' active flags.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "data/workspaces.h"
#include "storage/database.h"

namespace data {

struct Tab {
  std::string id;  // a UUID when the service made it, else the shell's text
  std::string workspace_id;
  std::string url;
  std::string title;
  std::int32_t sort_order = 0;
  bool active = false;
  std::string created_at;
  std::string updated_at;
};

// The tabs of `workspace_id` by position, then creation time, whatever their
// address; an unknown workspace has none.
Result<std::vector<Tab>> list_tabs(storage::Database& db, std::string_view workspace_id);

// Stores a tab: a new one (with a fresh id when `id` is absent) goes after the
// last tab of `workspace_id`; an existing one gets the new address, title and
// flag and stays in its own workspace, whatever `workspace_id` says. With
// `active`, the other tabs of the tab's workspace are deactivated first.
//
// The answer is built from the call, not read back: the tab's workspace, the
// given values, `created_at` and `updated_at` both the time of this call and
// `sort_order` 0, also for an existing tab (the shell relies on that). A new
// tab in an unknown workspace fails with SQLite's foreign-key message.
Result<Tab> upsert_tab(storage::Database& db, const std::optional<std::string>& id,
                       std::string_view workspace_id, std::string_view url, std::string_view title,
                       bool active);

// Deletes the tab; an unknown id is no error. Other tabs are not touched.
Result<void> close_tab(storage::Database& db, std::string_view id);

// Gives each listed tab its index in `tab_ids` as position. Stops at the
// first id that is not a tab of `workspace_id` with "tab not found in
// workspace: <id>", keeping the positions already written. Unlisted tabs keep
// theirs, even when a listed tab now shares it.
Result<void> reorder_tabs(storage::Database& db, std::string_view workspace_id,
                          std::span<const std::string> tab_ids);

// Moves the tab into window `target_window_id`, after the last tab of the
// target workspace, and makes it the only active tab there. The target is
// `target_workspace_id` when that workspace is in the target window, else the
// window's first workspace, else a new workspace `workspace_name` made there
// (which stays even when the tab turns out to be unknown: "tab not found:
// <id>"). Answers the target workspace with `tab_count` 0. The workspace the
// tab left is not touched.
Result<Workspace> move_tab_to_window(storage::Database& db, std::string_view tab_id,
                                     std::string_view target_window_id, std::string_view workspace_name,
                                     const std::optional<std::string>& target_workspace_id);

}  // namespace data
