// Commands of internal pages.
#include "app/command.h"
#include "app/core.h"

namespace app {

std::span<const Command> page_commands() { return {}; }

}  // namespace app
