// Commands of workspaces, windows, tabs, bookmarks and home shortcuts: each
// reads its arguments in a fixed order, runs the data function under the
// database lock and turns the answer into JSON.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/arg_helpers.h"
#include "app/command.h"
#include "app/core.h"
#include "app/wire_records.h"
#include "data/bookmarks.h"
#include "data/home_shortcuts.h"
#include "data/tabs.h"
#include "data/workspaces.h"
#include "rpc/args.h"
#include "rpc/json.h"
#include "rpc/record.h"

namespace app {
namespace {

using rpc::Json;

// Records keep the member order their type declares; the workspace and tab
// records declare theirs sorted by key.
Json to_json(const data::Workspace& w) {
  return Json{{"created_at", w.created_at},
              {"id", w.id},
              {"name", w.name},
              {"sort_order", w.sort_order},
              {"tab_count", w.tab_count}};
}

Json to_json(const data::Tab& t) {
  return Json{{"active", t.active},         {"created_at", t.created_at}, {"id", t.id},
              {"sort_order", t.sort_order}, {"title", t.title},           {"updated_at", t.updated_at},
              {"url", t.url},               {"workspace_id", t.workspace_id}};
}

// An absent value becomes JSON null rather than an empty string, so a bookmark with no workspace
// and one with an empty workspace id stay distinct in the answer.
Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

// Unlike the workspace and tab records above, these members are not in key order: id,
// workspace_id, url, title, created_at.
Json to_json(const data::Bookmark& b) {
  return Json{{"id", b.id},
              {"workspace_id", optional_text(b.workspace_id)},
              {"url", b.url},
              {"title", b.title},
              {"created_at", b.created_at}};
}

using wire::to_json;

Json to_json(const data::HomeShortcut& s) {
  return Json{{"id", s.id},
              {"url", s.url},
              {"title", s.title},
              {"icon_data", s.icon_data},
              {"sort_order", s.sort_order}};
}

// Turns a list of records into a JSON array; the unqualified to_json call picks, by element type,
// among this file's overloads and the wire::to_json ones brought in above.
template <class T>
Json to_json_array(const std::vector<T>& items) {
  // Starting from an explicit array means an empty list answers `[]`, not null.
  Json out = Json::array();
  for (const T& item : items) out.push_back(to_json(item));
  return out;
}

// A data function's value as JSON, or its error.
template <class T>
Result<Json> answer(Result<T> result) {
  // An error from the data layer is forwarded unchanged and without a prefix, so the client sees
  // the data layer's own message.
  if (!result) return fail(std::move(result).error());
  if constexpr (std::is_void_v<T>) {
    // A data function that returns nothing answers JSON null.
    return Json();
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    // A list of ids becomes a JSON array of strings directly, e.g. {"a","b"} gives ["a","b"].
    return Json(*result);
  } else if constexpr (requires { result->begin(); }) {
    // Any other container is a list of records, written element by element.
    return to_json_array(*result);
  } else {
    return to_json(*result);
  }
}

// `tabIds`: absent means no ids; anything but an array of strings fails with
// "bad tabIds: " and the decoder's reason.
Result<std::vector<std::string>> arg_tab_ids(const rpc::Value& args) {
  // A missing key yields an empty list, which reorder_tabs then receives as is; any value that is
  // present, even an empty array, goes through the decoder.
  const rpc::Value* member = rpc::arg_member(args, "tabIds");
  if (member == nullptr) return std::vector<std::string>();
  // Each element must be a string: in ["a", 3] the element 3 fails with "invalid type: ", then
  // rpc::describe's text, then ", expected a string".
  const auto decode_id = [](const rpc::Value& v, const rpc::SourceMap*) -> Result<std::string> {
    if (!v.is_string()) return fail("invalid type: " + rpc::describe(v) + ", expected a string");
    return v.get<std::string>();
  };
  auto ids = rpc::decode_list<std::string>(*member, decode_id);
  if (!ids) return fail("bad tabIds: " + ids.error());
  return ids;
}

// An optional string argument for which the empty text counts as absent.
std::optional<std::string> arg_nonempty_opt(const rpc::Value& args, std::string_view key) {
  auto value = rpc::arg_str_opt(args, key);
  // `"targetWorkspaceId": ""` gives nullopt exactly as if the key were missing; any other text,
  // even a single space, is kept.
  if (value && value->empty()) return std::nullopt;
  return value;
}

Result<Json> run_list_window_ids(Core& core, const rpc::Value&) {
  return with_db(core, [&](storage::Database& db) { return answer(data::list_window_ids(db)); });
}

Result<Json> run_list_workspaces(Core& core, const rpc::Value& args) {
  const std::string window_id = arg_window_id(args);
  return with_db(core, [&](storage::Database& db) { return answer(data::list_workspaces(db, window_id)); });
}

Result<Json> run_create_workspace(Core& core, const rpc::Value& args) {
  // Arguments are read and checked before with_db, so a missing name fails with its own message
  // even when the database lock is poisoned; each handler in this file keeps that order.
  auto name = rpc::arg_str(args, "name");
  if (!name) return fail(std::move(name).error());
  const std::string window_id = arg_window_id(args);
  return with_db(core, [&](storage::Database& db) { return answer(data::create_workspace(db, *name, window_id)); });
}

Result<Json> run_delete_workspace(Core& core, const rpc::Value& args) {
  auto id = rpc::arg_str(args, "id");
  if (!id) return fail(std::move(id).error());
  return with_db(core, [&](storage::Database& db) { return answer(data::delete_workspace(db, *id)); });
}

Result<Json> run_forget_window(Core& core, const rpc::Value& args) {
  auto window_id = rpc::arg_str(args, "windowId");
  if (!window_id) return fail(std::move(window_id).error());
  return with_db(core, [&](storage::Database& db) { return answer(data::forget_window(db, *window_id)); });
}

Result<Json> run_list_tabs(Core& core, const rpc::Value& args) {
  // Either spelling of the key is accepted; when both are present, rpc::arg_str_either decides
  // which one wins.
  auto workspace_id = rpc::arg_str_either(args, "workspaceId", "workspace_id");
  if (!workspace_id) return fail(std::move(workspace_id).error());
  return with_db(core, [&](storage::Database& db) { return answer(data::list_tabs(db, *workspace_id)); });
}

Result<Json> run_upsert_tab(Core& core, const rpc::Value& args) {
  auto workspace_id = rpc::arg_str_either(args, "workspaceId", "workspace_id");
  if (!workspace_id) return fail(std::move(workspace_id).error());
  // The id stays optional and is passed on unchanged; url and title fall back to empty text and
  // active to false, so only the workspace id is required.
  const auto id = rpc::arg_str_opt(args, "id");
  const std::string url = rpc::arg_str_opt(args, "url").value_or("");
  const std::string title = rpc::arg_str_opt(args, "title").value_or("");
  const bool active = rpc::arg_bool(args, "active", false);
  return with_db(core, [&](storage::Database& db) {
    return answer(data::upsert_tab(db, id, *workspace_id, url, title, active));
  });
}

Result<Json> run_close_tab(Core& core, const rpc::Value& args) {
  auto id = rpc::arg_str(args, "id");
  if (!id) return fail(std::move(id).error());
  return with_db(core, [&](storage::Database& db) { return answer(data::close_tab(db, *id)); });
}

Result<Json> run_reorder_tabs(Core& core, const rpc::Value& args) {
  // Only the camelCase key is read here, unlike list_tabs and upsert_tab.
  auto workspace_id = rpc::arg_str(args, "workspaceId");
  if (!workspace_id) return fail(std::move(workspace_id).error());
  // An absent tabIds passes an empty list to data::reorder_tabs instead of failing.
  auto tab_ids = arg_tab_ids(args);
  if (!tab_ids) return fail(std::move(tab_ids).error());
  return with_db(core, [&](storage::Database& db) { return answer(data::reorder_tabs(db, *workspace_id, *tab_ids)); });
}

Result<Json> run_move_tab_to_window(Core& core, const rpc::Value& args) {
  auto tab_id = rpc::arg_str(args, "tabId");
  if (!tab_id) return fail(std::move(tab_id).error());
  auto window_id = rpc::arg_str(args, "targetWindowId");
  if (!window_id) return fail(std::move(window_id).error());
  // A missing name falls back to data::kDefaultWorkspaceName, but an empty name is kept as given,
  // unlike the target workspace id below.
  const std::string workspace_name =
      rpc::arg_str_opt(args, "workspaceName").value_or(std::string(data::kDefaultWorkspaceName));
  // An empty target workspace id is treated as none, so the data layer sees nullopt.
  const auto workspace_id = arg_nonempty_opt(args, "targetWorkspaceId");
  return with_db(core, [&](storage::Database& db) {
    return answer(data::move_tab_to_window(db, *tab_id, *window_id, workspace_name, workspace_id));
  });
}

Result<Json> run_list_bookmarks(Core& core, const rpc::Value&) {
  return with_db(core, [&](storage::Database& db) { return answer(data::list_bookmarks(db)); });
}

Result<Json> run_add_bookmark(Core& core, const rpc::Value& args) {
  // Here an empty workspaceId is passed through as empty text, not treated as absent; only url is
  // required.
  const auto workspace_id = rpc::arg_str_opt(args, "workspaceId");
  auto url = rpc::arg_str(args, "url");
  if (!url) return fail(std::move(url).error());
  const std::string title = rpc::arg_str_opt(args, "title").value_or("");
  return with_db(core, [&](storage::Database& db) {
    return answer(data::add_bookmark(db, workspace_id, *url, title));
  });
}

Result<Json> run_delete_bookmark(Core& core, const rpc::Value& args) {
  auto id = rpc::arg_str(args, "id");
  if (!id) return fail(std::move(id).error());
  return with_db(core, [&](storage::Database& db) { return answer(data::delete_bookmark(db, *id)); });
}

Result<Json> run_list_home_shortcuts(Core& core, const rpc::Value&) {
  return with_db(core, [&](storage::Database& db) { return answer(data::list_home_shortcuts(db)); });
}

Result<Json> run_upsert_home_shortcut(Core& core, const rpc::Value& args) {
  const auto id = rpc::arg_str_opt(args, "id");
  auto url = rpc::arg_str(args, "url");
  if (!url) return fail(std::move(url).error());
  // Only url is required: title falls back to empty text, while id and iconData stay optional.
  const std::string title = rpc::arg_str_opt(args, "title").value_or("");
  const auto icon_data = rpc::arg_str_opt(args, "iconData");
  return with_db(core, [&](storage::Database& db) {
    return answer(data::upsert_home_shortcut(db, id, *url, title, icon_data));
  });
}

Result<Json> run_delete_home_shortcut(Core& core, const rpc::Value& args) {
  auto id = rpc::arg_str(args, "id");
  if (!id) return fail(std::move(id).error());
  return with_db(core, [&](storage::Database& db) { return answer(data::delete_home_shortcut(db, *id)); });
}

// The entries are kept in alphabetical order for reading; dispatch looks commands up by name
// through its hash table, so the order does not choose a handler, and a name repeated in another
// area is caught by the uniqueness test.
constexpr std::array kCommands{
    Command{"add_bookmark", &run_add_bookmark},
    Command{"close_tab", &run_close_tab},
    Command{"create_workspace", &run_create_workspace},
    Command{"delete_bookmark", &run_delete_bookmark},
    Command{"delete_home_shortcut", &run_delete_home_shortcut},
    Command{"delete_workspace", &run_delete_workspace},
    Command{"forget_window", &run_forget_window},
    Command{"list_bookmarks", &run_list_bookmarks},
    Command{"list_home_shortcuts", &run_list_home_shortcuts},
    Command{"list_tabs", &run_list_tabs},
    Command{"list_window_ids", &run_list_window_ids},
    Command{"list_workspaces", &run_list_workspaces},
    Command{"move_tab_to_window", &run_move_tab_to_window},
    Command{"reorder_tabs", &run_reorder_tabs},
    Command{"upsert_home_shortcut", &run_upsert_home_shortcut},
    Command{"upsert_tab", &run_upsert_tab},
};

}  // namespace

// The span refers to the constexpr array at namespace scope, which lives for the whole program, so
// the Command pointers that dispatch stores stay valid.
std::span<const Command> workspace_commands() { return kCommands; }

}  // namespace app
