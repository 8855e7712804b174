/*
 * Routes a request to its command by exact name. The name table is built once, on the first
 * dispatch, from every command area's span; Command::run then calls whichever handler the command
 * carries.
 */
#include "app/dispatch.h"

#include <fmt/format.h>

#include <unordered_map>

#include "app/command.h"
#include "rpc/json.h"

namespace app {
namespace {

using Table = std::unordered_map<std::string_view, const Command*>;

Table build_table() {
  Table table;
  for (const auto& area : command_areas()) {
    // emplace keeps the first entry when a name repeats, so a later command with the same name
    // would never be reached; dispatch_test checks that names are unique.
    for (const Command& c : area) table.emplace(c.name, &c);
  }
  return table;
}

}  // namespace

std::array<std::span<const Command>, 9> command_areas() {
  return {core_commands(),      settings_commands(), workspace_commands(), history_commands(),
          privacy_commands(),   vault_commands(),    autofill_commands(),  page_commands(),
          configuration_commands()};
}

Result<rpc::Reply> Command::run(Core& core, const rpc::Value& args) const {
  if (reply_ != nullptr) return reply_(core, args);
  return value_(core, args);
}

Result<rpc::Reply> dispatch(Core& core, std::string_view cmd, const rpc::Value& args) {
  // The table is a function-local static, so it is built on the first call, and the language makes
  // that initialisation run once even with concurrent callers.
  static const Table kTable = build_table();
  const auto it = kTable.find(cmd);
  if (it == kTable.end()) return fail(fmt::format("unknown command `{}`", cmd));
  return it->second->run(core, args);
}

}  // namespace app
