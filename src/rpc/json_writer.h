// Compact JSON text as the service writes it: no spaces or line breaks; only
// the escapes JSON requires (\" \\ \b \t \n \f \r, other control characters as
// lower-case \u00xx); '/', DEL and non-ASCII text written as UTF-8 bytes;
// integers in decimal, other numbers in the shortest form that reads back to
// the same double, non-finite numbers as null.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "rpc/json.h"
#include "rpc/json_stream.h"

namespace rpc {

// Appends `v` to `out`. Fails (leaving `out` unspecified) when a string is not
// valid UTF-8.
template <class J>
Result<void> append_json(std::string& out, const J& v) {
  try {
    out += v.dump(-1, ' ', false, nlohmann::detail::error_handler_t::strict);
  } catch (const nlohmann::json::exception& e) {
    return fail(e.what());
  }
  return {};
}

// `v` as compact text; invalid UTF-8 in a string is replaced by U+FFFD.
template <class J>
std::string to_json_text(const J& v) {
  return v.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

}  // namespace rpc
