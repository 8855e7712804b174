// A record's JSON form described once: a tuple of {key, &T::member} rows in
// the record's member order, from which both its JSON value (record_json)
// and its streamed text (write_record) are made, so the two cannot differ.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "rpc/json.h"
#include "rpc/json_stream.h"

namespace rpc {

template <class T, class M>
struct Member {
  std::string_view key;
  M T::*member;
  bool omit_empty;  // leave the member out when it is an empty list
};

// One row of a description: `key` names `member` of T.
template <class T, class M>
constexpr Member<T, M> member(std::string_view key, M T::*ptr) {
  return {key, ptr, false};
}

// A list member that is left out when it is empty.
template <class T, class M>
constexpr Member<T, M> member_unless_empty(std::string_view key, M T::*ptr) {
  return {key, ptr, true};
}

namespace detail {

template <class V>
Json member_json(const V& v) {
  return Json(v);
}

template <class V>
Json member_json(const std::optional<V>& v) {
  return v ? Json(*v) : Json();
}

template <class T, class M>
bool omitted(const T& record, const Member<T, M>& m) {
  if constexpr (requires { (record.*m.member).empty(); }) {
    return m.omit_empty && (record.*m.member).empty();
  } else {
    return false;
  }
}

}  // namespace detail

// `record` as a JSON object, its members in the description's order.
template <class T, class... M>
Json record_json(const T& record, const std::tuple<Member<T, M>...>& members) {
  Json out = Json::object();
  std::apply(
      [&](const auto&... m) {
        ((detail::omitted(record, m) ? void() : void(out[std::string(m.key)] = detail::member_json(record.*m.member))),
         ...);
      },
      members);
  return out;
}

// Streams `record` as record_json(record, members) is written.
template <class T, class... M>
void write_record(JsonStream& out, const T& record, const std::tuple<Member<T, M>...>& members) {
  out.object_begin();
  std::apply(
      [&](const auto&... m) {
        ((detail::omitted(record, m) ? void() : out.attribute(m.key, record.*m.member)), ...);
      },
      members);
  out.object_end();
}

}  // namespace rpc
