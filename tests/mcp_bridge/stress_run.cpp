/*
 * Runs the bridge against a fake endpoint that echoes each request's id after a random delay from
 * one seeded DelaySource shared by the connection threads. It builds every message into one input,
 * runs the bridge to exit and times the whole run. It then reports the largest delay chosen and
 * how many requests the endpoint recorded.
 */
#include "stress_run.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <random>

#include "fake_endpoint.h"

namespace mcp_bridge::e2e {
namespace {

constexpr int kMaxDelayMs = 50;

// Hands out delays to the endpoint's connection threads.
class DelaySource {
 public:
  explicit DelaySource(uint32_t seed) : random_(seed) {}
  // Connection threads call this concurrently, hence the lock. The seed fixes the sequence of
  // delays, but thread order decides which request gets which.
  std::chrono::milliseconds next() {
    const std::lock_guard lock(mutex_);
    const std::chrono::milliseconds delay(std::uniform_int_distribution(0, kMaxDelayMs)(random_));
    max_ = std::max(max_, delay);
    return delay;
  }
  std::chrono::milliseconds max() {
    const std::lock_guard lock(mutex_);
    return max_;
  }

 private:
  std::mutex mutex_;
  std::mt19937 random_;
  std::chrono::milliseconds max_{0};
};

}  // namespace

StressRun run_stress(int messages, uint32_t seed) {
  DelaySource delays(seed);
  auto endpoint = FakeEndpoint::start([&delays](const ReceivedRequest& request) {
    const auto message = nlohmann::json::parse(request.body);
    const std::string result =
        nlohmann::json{{"jsonrpc", "2.0"}, {"id", message["id"]}, {"result", {}}}.dump();
    return CannedReply{http_reply("HTTP/1.1 200 OK", result), delays.next()};
  });
  // Without an endpoint there is nothing to run against, so the process aborts.
  if (!endpoint) {
    fmt::print(stderr, "{}\n", endpoint.error());
    std::abort();
  }
  std::string input;
  for (int id = 0; id < messages; ++id) {
    // One line per id; id 3 gives {"jsonrpc":"2.0","id":3,"method":"tools/call"}, the doubled
    // braces being fmt's escape.
    input += fmt::format(R"({{"jsonrpc":"2.0","id":{},"method":"tools/call"}})" "\n", id);
  }

  StressRun run;
  const auto start = std::chrono::steady_clock::now();
  run.bridge = run_bridge({(*endpoint)->url(), "stress"}, input);
  run.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  run.max_delay = delays.max();
  // Read after the bridge has exited, so the count includes every request it sent.
  run.requests_seen = (*endpoint)->requests().size();
  return run;
}

}  // namespace mcp_bridge::e2e
