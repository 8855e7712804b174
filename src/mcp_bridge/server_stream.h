// The event stream on which the endpoint sends messages of its own between
// calls (a changed tool list, log messages): opened with GET once the
// client has initialized, kept open until the input ends.
#pragma once

#include <chrono>
#include <mutex>
#include <thread>

#include "mcp_bridge/call_control.h"
#include "mcp_bridge/exchange.h"
#include "mcp_bridge/output_channel.h"
#include "mcp_bridge/session_state.h"

namespace mcp_bridge {

// Each JSON-RPC message that arrives on the stream is written as one line.
// When the stream drops it is opened again with the last event id it
// carried, after a back-off that doubles from kFirstRetry up to kLastRetry
// (or the time the stream asked for), and starts over once a stream
// delivered events. A 405 answer means the endpoint offers no such stream:
// it is not asked again. A 404 for the session opens a new one, as a lost
// call would. Thread-safe.
class ServerStream {
 public:
  static constexpr std::chrono::milliseconds kFirstRetry{500};
  static constexpr std::chrono::milliseconds kLastRetry{30'000};

  ServerStream(const Endpoint& endpoint, SessionState& session, OutputChannel& output)
      : endpoint_(endpoint), session_(session), output_(output) {}
  ServerStream(const ServerStream&) = delete;
  ServerStream& operator=(const ServerStream&) = delete;
  ~ServerStream() { close(); }

  // Starts listening on a thread of its own; later calls do nothing.
  void open();
  // Breaks the stream off and waits for the thread; it is not opened again.
  void close();

 private:
  void listen();

  const Endpoint endpoint_;
  SessionState& session_;
  OutputChannel& output_;
  Abortable stop_;
  std::mutex mutex_;
  bool opened_ = false;  // guarded by mutex_
  std::thread thread_;   // guarded by mutex_
};

}  // namespace mcp_bridge
