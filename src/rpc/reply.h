// A command's answer: a JSON value, or the text of one already written.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "rpc/json.h"

namespace rpc {

// What a handler answers. Most answers are values; the largest (a listing, a
// page) are written as text while their data is read, since building them as
// a tree and writing that again would cost more than the reading. Either
// form ends up as the same bytes in the response line.
class Reply {
 public:
  // A value, written by the service's rules when the line is made.
  Reply(Json value) : answer_(std::move(value)) {}  // NOLINT: implicit, as handlers return values

  // `json` must be one compact JSON value written by the service's rules
  // (JsonStream writes such text); the response line carries it unchanged,
  // moved, not copied.
  static Reply written(std::string json) { return Reply(Written{std::move(json)}); }

  bool is_written() const { return std::holds_alternative<Written>(answer_); }
  // The value; only for an answer that is not written.
  const Json& value() const { return std::get<Json>(answer_); }
  // The text; only for a written answer.
  const std::string& text() const { return std::get<Written>(answer_).json; }
  std::string& text() { return std::get<Written>(answer_).json; }

 private:
  struct Written {
    std::string json;
  };
  explicit Reply(Written written) : answer_(std::move(written)) {}

  std::variant<Json, Written> answer_;
};

}  // namespace rpc
