// Argument readings of the dispatcher that go beyond the rpc accessors.
#pragma once

#include <string>

#include "data/settings.h"
#include "rpc/args.h"
#include "rpc/json.h"

namespace app {

// A loose flag: JSON true, or a JSON string that is "1" or "true" in any
// ASCII letter case. Everything else (false, numbers, null, other text,
// arrays, objects) is false; the number 1 is false too.
inline bool arg_flag(const rpc::Value& value) {
  if (value.is_boolean()) return value.get<bool>();
  return value.is_string() && data::flag_is_on(data::FlagRule::kOneOrTrue, value.get_ref<const std::string&>());
}

// The `windowId` argument; "main" when it is absent, not a string or empty.
inline std::string arg_window_id(const rpc::Value& args) {
  auto id = rpc::arg_str_opt(args, "windowId");
  return id && !id->empty() ? std::move(*id) : std::string("main");
}

}  // namespace app
