// Commands of browsing history and address-bar suggestions.
#include <array>
#include <chrono>

#include "app/command.h"
#include "app/core.h"
#include "app/wire_records.h"
#include "data/settings.h"
#include "history/suggestions.h"
#include "history/visits.h"
#include "rpc/args.h"
#include "rpc/json.h"

namespace app {
namespace {

using rpc::Json;

Result<Json> run_record_visit(Core& core, const rpc::Value& args) {
  // The url is required, and a missing one fails before the lock is taken.
  auto url = rpc::arg_str(args, "url");
  if (!url) return fail(std::move(url).error());
  // The title defaults to empty, and the workspace id stays optional and is passed on as it is.
  const std::string title = rpc::arg_str_opt(args, "title").value_or("");
  const auto workspace_id = rpc::arg_str_opt(args, "workspaceId");
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    // The private-mode flag is read under the lock; when it is on, nothing is written and the
    // answer gives the reason.
    auto private_mode = data::get_flag(db, data::settings::kPrivateMode);
    if (!private_mode) return fail(std::move(private_mode).error());
    if (*private_mode) return rpc::sorted_object({{"recorded", false}, {"reason", "private mode"}});
    // The visit is stamped with the current time, taken while the lock is held.
    if (auto ok = history::record_browsing_visit(db, *url, title, workspace_id, std::chrono::system_clock::now());
        !ok) {
      return fail(std::move(ok).error());
    }
    return rpc::sorted_object({{"recorded", true}});
  });
}

Result<Json> run_history_list(Core& core, const rpc::Value&) {
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    auto entries = history::load_browsing_history(db);
    if (!entries) return fail(std::move(entries).error());
    Json list = Json::array();
    // Each entry goes through wire::to_json, and an empty history answers [].
    for (const auto& e : *entries) list.push_back(wire::to_json(e));
    return list;
  });
}

Result<Json> run_history_clear(Core& core, const rpc::Value&) {
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    // "cleared" is answered only after the clear succeeded.
    if (auto ok = history::clear_browsing_history(db); !ok) return fail(std::move(ok).error());
    return rpc::sorted_object({{"cleared", true}});
  });
}

Result<Json> run_omnibox_suggestions(Core& core, const rpc::Value& args) {
  // A missing query becomes "" and is still passed on to query_omnibox_suggestions.
  const std::string query = rpc::arg_str_opt(args, "query").value_or("");
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    auto suggestions = history::query_omnibox_suggestions(db, query);
    if (!suggestions) return fail(std::move(suggestions).error());
    Json list = Json::array();
    for (const auto& s : *suggestions) list.push_back(wire::to_json(s));
    return list;
  });
}

// This table maps each command name to its handler for dispatch.
constexpr std::array kCommands{
    Command{"history_clear", &run_history_clear},
    Command{"history_list", &run_history_list},
    Command{"omnibox_suggestions", &run_omnibox_suggestions},
    Command{"record_visit", &run_record_visit},
};

}  // namespace

// The span views the static table.
std::span<const Command> history_commands() { return kCommands; }

}  // namespace app
