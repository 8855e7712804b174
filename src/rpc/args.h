// Accessors through which commands read their arguments. A key is looked up
// only when `args` is a JSON object; for any other `args` every key is absent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "rpc/json_fwd.h"

namespace rpc {

// The member's text when it is a JSON string; otherwise the error
// "missing required argument `key`".
Result<std::string> arg_str(const Value& args, std::string_view key);

// The member's text when it is a JSON string; otherwise nothing.
std::optional<std::string> arg_str_opt(const Value& args, std::string_view key);

// The first spelling that is a string, else the second; when neither is, the
// error names the second key.
Result<std::string> arg_str_either(const Value& args, std::string_view key, std::string_view second);
std::optional<std::string> arg_str_opt_either(const Value& args, std::string_view key,
                                              std::string_view second);

// The member's value when it is a JSON boolean; otherwise `fallback`.
bool arg_bool(const Value& args, std::string_view key, bool fallback);

// The member, or null when absent or when `args` is not an object.
const Value* arg_member(const Value& args, std::string_view key);

}  // namespace rpc
