// Runs the real executable in bridge mode with a given environment and
// standard input, collecting what it writes and how it exits.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mcp_bridge::e2e {

// The bridge's environment variables; nothing means unset. Every other
// variable is inherited.
struct BridgeEnvironment {
  std::optional<std::string> url;
  std::optional<std::string> token;
};

struct BridgeRun {
  std::string out;
  std::string err;
  int exit_status = -1;  // -1 when it did not exit normally
  std::chrono::microseconds cpu{0};  // user and system time the process used

  // `out` split at line feeds, each line without its line feed.
  std::vector<std::string> out_lines() const;
};

// The executable under test: <build dir>/orvanta-sidecar.
std::string sidecar_path();

// `sidecar_path() --mcp-bridge` running, fed line by line.
class BridgeProcess {
 public:
  explicit BridgeProcess(const BridgeEnvironment& environment);
  BridgeProcess(const BridgeProcess&) = delete;
  BridgeProcess& operator=(const BridgeProcess&) = delete;
  ~BridgeProcess();  // finishes the run if finish() was not called

  // Writes `bytes` to the bridge's standard input.
  void send(std::string_view bytes);
  // Waits until standard output holds `count` line feeds; false after
  // `limit` (a guard against a hung bridge, not a measurement).
  bool wait_for_lines(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Closes standard input, waits for the process to exit and returns what it
  // wrote.
  BridgeRun finish();

 private:
  struct Streams;
  std::unique_ptr<Streams> streams_;
  pid_t pid_ = -1;
  std::optional<BridgeRun> run_;
};

// Starts `sidecar_path() --mcp-bridge`, writes `input` to its standard input,
// closes it, and waits for the process to exit.
BridgeRun run_bridge(const BridgeEnvironment& environment, std::string_view input);

}  // namespace mcp_bridge::e2e
