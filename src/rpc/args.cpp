/*
 * Reads command arguments out of a JSON value: arg_member does the single lookup and each typed
 * accessor builds on it, treating a member of the wrong type exactly like a missing one.
 */
#include "rpc/args.h"
#include "rpc/json.h"

#include <fmt/format.h>

namespace rpc {

const Value* arg_member(const Value& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  const auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

std::optional<std::string> arg_str_opt(const Value& args, std::string_view key) {
  const Value* v = arg_member(args, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

Result<std::string> arg_str(const Value& args, std::string_view key) {
  if (auto s = arg_str_opt(args, key)) return std::move(*s);
  return fail(Error::invalid_input(fmt::format("missing required argument `{}`", key)));
}

std::optional<std::string> arg_str_opt_either(const Value& args, std::string_view key,
                                              std::string_view second) {
  // The second key is consulted only when the first is absent or not a string, so
  // {"workspaceId":5,"workspace_id":"b"} gives "b".
  if (auto s = arg_str_opt(args, key)) return s;
  return arg_str_opt(args, second);
}

Result<std::string> arg_str_either(const Value& args, std::string_view key, std::string_view second) {
  if (auto s = arg_str_opt(args, key)) return std::move(*s);
  // The failure comes from arg_str on the second key, so its message names that key.
  return arg_str(args, second);
}

bool arg_bool(const Value& args, std::string_view key, bool fallback) {
  const Value* v = arg_member(args, key);
  // Only a JSON boolean counts: 1 or "true" gives `fallback`.
  return v != nullptr && v->is_boolean() ? v->get<bool>() : fallback;
}

}  // namespace rpc
