// Compact JSON text as the service writes it: no spaces or line breaks; only
// the escapes JSON requires (\" \\ \b \t \n \f \r, other control characters as
// lower-case \u00xx); '/', DEL and non-ASCII text written as UTF-8 bytes;
// integers in decimal, other numbers in the shortest form that reads back to
// the same double, non-finite numbers as null.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "base/result.h"
#include "rpc/json.h"

namespace rpc {

// A handler result whose JSON text is already written (a large listing or a
// page that would cost more to build as a tree and write again than to
// write once). `text` must be one compact JSON value written by the rules
// above; the response carries it unchanged, and it is moved, not copied, on
// its way there. It travels as an object whose only key is a byte that is
// never valid UTF-8, so no other result can look like it.
Json written_json(std::string text);

// The text of a result made by written_json, or nullptr for any other value.
const std::string* written_json_text(const Json& value);
std::string* written_json_text(Json& value);

// Appends `text` as a JSON string (quotes included), escaped exactly as
// append_json escapes strings. Returns false, leaving `out` unspecified, when
// `text` is not valid UTF-8.
bool append_json_string(std::string& out, std::string_view text);

// Appends `v` to `out`. Fails (leaving `out` unspecified) when a string is not
// valid UTF-8.
template <class J>
Result<void> append_json(std::string& out, const J& v) {
  if constexpr (std::is_same_v<J, Json>) {
    if (const std::string* text = written_json_text(v)) {
      out += *text;
      return {};
    }
  }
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
