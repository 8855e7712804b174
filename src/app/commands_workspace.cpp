// Commands of workspaces, windows, tabs, bookmarks and home shortcuts.
#include "app/command.h"
#include "app/core.h"

namespace app {

std::span<const Command> workspace_commands() { return {}; }

}  // namespace app
