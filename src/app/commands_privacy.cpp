// Commands of site allowlist, protection settings and content-blocking rules.
#include "app/command.h"
#include "app/core.h"

namespace app {

std::span<const Command> privacy_commands() { return {}; }

}  // namespace app
