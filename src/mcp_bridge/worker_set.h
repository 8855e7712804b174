// The bridge's running workers: one thread per message, joined when done.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "base/result.h"

namespace mcp_bridge {

// Owns the threads it starts. Not thread-safe: only the reader loop uses it.
// The destructor waits for every thread, so whatever the workers borrow must
// be declared before the WorkerSet that runs them.
class WorkerSet {
 public:
  // Starts a thread running the given function; throws std::system_error
  // when the system refuses, as std::thread's constructor does.
  using Launcher = std::function<std::thread(std::function<void()>)>;

  WorkerSet();  // launches real threads
  explicit WorkerSet(Launcher launch);
  WorkerSet(const WorkerSet&) = delete;
  WorkerSet& operator=(const WorkerSet&) = delete;
  ~WorkerSet();

  // Runs `work` on a new thread. Fails, without running it, when no thread
  // can be started.
  [[nodiscard]] Result<void> start(std::function<void()> work);

  // Joins and forgets the threads that have already finished.
  void reap_finished();

  // Waits for every thread still running.
  void join_all();

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<const std::atomic<bool>> done;
  };

  Launcher launch_;
  std::vector<Worker> workers_;
};

}  // namespace mcp_bridge
