// One command of the service: its exact name and the function that reads its
// arguments and runs it.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "base/result.h"
#include "rpc/json_fwd.h"
#include "rpc/reply.h"

namespace app {

class Core;

// A handler answers a value, or a reply that may be written text.
using Handler = Result<rpc::Json> (*)(Core& core, const rpc::Value& args);
using ReplyHandler = Result<rpc::Reply> (*)(Core& core, const rpc::Value& args);

struct Command {
  constexpr Command(std::string_view command_name, Handler handler) : name(command_name), value_(handler) {}
  constexpr Command(std::string_view command_name, ReplyHandler handler) : name(command_name), reply_(handler) {}

  Result<rpc::Reply> run(Core& core, const rpc::Value& args) const;

  std::string_view name;

 private:
  Handler value_ = nullptr;
  ReplyHandler reply_ = nullptr;
};

// The commands of each area, one table per file of handlers.
std::span<const Command> core_commands();
std::span<const Command> settings_commands();
std::span<const Command> workspace_commands();  // workspaces, windows, tabs, bookmarks and home shortcuts
std::span<const Command> history_commands();  // browsing history and address-bar suggestions
std::span<const Command> privacy_commands();  // site allowlist, protection settings and content-blocking rules
std::span<const Command> vault_commands();  // the password vault
std::span<const Command> autofill_commands();  // login autofill: page scripts, matching, fill, save offers
std::span<const Command> page_commands();  // internal pages
std::span<const Command> configuration_commands();  // the configuration page, themes and Ask AI settings

// The tables of all areas, in the order above. No name appears twice (the
// dispatch test checks): the dispatcher would silently keep the first.
std::array<std::span<const Command>, 9> command_areas();

}  // namespace app
