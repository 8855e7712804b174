// Commands of browsing history and address-bar suggestions.
#include "app/command.h"
#include "app/core.h"

namespace app {

std::span<const Command> history_commands() { return {}; }

}  // namespace app
