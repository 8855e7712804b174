// The two JSON value types of the service.
#pragma once

#include <nlohmann/json.hpp>

#include "rpc/json_fwd.h"

namespace rpc {

// rpc::Json is what the service writes: handler results and records. Objects
// keep their insertion order, so a record's members come out in declared
// order. Objects built as plain values must be sorted by key; build those as
// `Value` (whose objects are always sorted) and convert, or use
// `sorted_object`.
//
// rpc::Value is what the service reads: parsed request lines and their
// `args`. Objects are kept sorted by key in ascending byte order; a repeated
// key keeps its last value.

// An object whose members are sorted by key, whatever order they are given in.
inline Json sorted_object(std::initializer_list<std::pair<std::string, Json>> members) {
  Value sorted = Value::object();
  for (const auto& [key, value] : members) sorted[key] = value;
  return Json(sorted);
}

}  // namespace rpc
