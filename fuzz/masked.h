// A JSON value with its content replaced, for checking that decoder errors
// depend on the shape of the input only, never on texts or numbers in it.
#pragma once

#include <cstdint>

#include "rpc/json.h"

// `v` with every text and number replaced by one of the same kind.
inline rpc::Value masked(const rpc::Value& v) {
  switch (v.type()) {
    case rpc::Value::value_t::string:
      return "masked";
    case rpc::Value::value_t::number_integer:
      return std::int64_t{-7};
    case rpc::Value::value_t::number_unsigned:
      return std::uint64_t{7};
    case rpc::Value::value_t::number_float:
      return 0.5;
    case rpc::Value::value_t::array: {
      rpc::Value out = rpc::Value::array();
      for (const rpc::Value& element : v) out.push_back(masked(element));
      return out;
    }
    case rpc::Value::value_t::object: {
      rpc::Value out = rpc::Value::object();
      for (const auto& [key, member] : v.items()) out[key] = masked(member);
      return out;
    }
    default:
      return v;
  }
}

// The outcome of `decode` on `v` and on masked(v) must be the same, error
// texts included.
template <class F>
bool same_outcome_when_masked(const rpc::Value& v, F&& decode) {
  const auto plain = decode(v);
  const auto shape_only = decode(masked(v));
  if (plain.has_value() != shape_only.has_value()) return false;
  return plain.has_value() || plain.error() == shape_only.error();
}
