// The many-messages run shared by the stress test and the benchmark: a
// burst of requests against an endpoint that answers each after a random
// delay.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "bridge_process.h"

namespace mcp_bridge::e2e {

struct StressRun {
  BridgeRun bridge;
  std::chrono::milliseconds elapsed{0};    // whole process, start to exit
  std::chrono::milliseconds max_delay{0};  // largest delay the endpoint chose
  size_t requests_seen = 0;                // requests the endpoint received
};

// Sends `messages` requests with ids 0 .. messages-1 in one burst to an
// endpoint that answers each after a delay drawn uniformly from 0 to 50 ms
// (seeded by `seed`) with a result echoing the request's id.
StressRun run_stress(int messages, uint32_t seed);

}  // namespace mcp_bridge::e2e
