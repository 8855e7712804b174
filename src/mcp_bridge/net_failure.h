// How an exchange with the endpoint can fail.
#pragma once

#include <string>
#include <utility>

#include "base/result.h"

namespace mcp_bridge {

// Why talking to the endpoint failed. Only a time-out is told apart (the
// client hears a different message for it); every other failure means the
// peer is unreachable or misbehaved.
struct NetFailure {
  enum class Kind {
    kTimedOut,  // a time-out expired (reported as a time-out or "would block")
    kOther,
  };
  Kind kind = Kind::kOther;
  std::string detail;  // for diagnostics only, never shown to the client

  bool timed_out() const { return kind == Kind::kTimedOut; }
  friend bool operator==(const NetFailure&, const NetFailure&) = default;
};

template <class T>
using NetResult = Result<T, NetFailure>;

// `return net_failure("bad response");` from a function returning NetResult.
inline Unexpected<NetFailure> net_failure(std::string detail,
                                          NetFailure::Kind kind = NetFailure::Kind::kOther) {
  return Unexpected<NetFailure>(NetFailure{kind, std::move(detail)});
}

}  // namespace mcp_bridge
