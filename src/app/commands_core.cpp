// Commands the dispatcher answers itself.
#include <array>

#include "app/command.h"
#include "app/core.h"
#include "app/service_info.h"
#include "base/text.h"
#include "rpc/json.h"

namespace app {
namespace {

Result<rpc::Json> run_ping(Core&, const rpc::Value&) { return rpc::Json("pong"); }

// No database access: works even when the database lock is poisoned.
Result<rpc::Json> run_core_info(Core& core, const rpc::Value&) {
  return rpc::sorted_object({{"dataDir", base::to_utf8_lossy(core.data_dir().native())},
                             {"schema", kReportedSchema},
                             {"version", kServiceVersion}});
}

constexpr std::array kCommands{
    Command{"core_info", &run_core_info},
    Command{"ping", &run_ping},
};

}  // namespace

std::span<const Command> core_commands() { return kCommands; }

}  // namespace app
