// The service's two JSON value types, declared only, for headers that name
// them without building or reading a value; code that does includes
// "rpc/json.h".
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace rpc {

// What the service writes (objects keep their insertion order) and what it
// reads (objects sorted by key); see rpc/json.h.
using Json = nlohmann::ordered_json;
using Value = nlohmann::json;

}  // namespace rpc
