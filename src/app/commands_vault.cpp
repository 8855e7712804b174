// Commands of the password vault.
#include "app/command.h"
#include "app/core.h"

namespace app {

std::span<const Command> vault_commands() { return {}; }

}  // namespace app
