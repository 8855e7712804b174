// Turns one request into one result.
#pragma once

#include <string_view>

#include "app/core.h"
#include "base/result.h"
#include "rpc/json_fwd.h"
#include "rpc/reply.h"

namespace app {

// Runs the command named exactly `cmd` (case-sensitive, untrimmed) with its
// arguments; "unknown command `cmd`" when no command has that name.
Result<rpc::Reply> dispatch(Core& core, std::string_view cmd, const rpc::Value& args);

}  // namespace app
