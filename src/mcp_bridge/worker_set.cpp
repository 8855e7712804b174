/*
 * Starts each worker through the launcher, wrapping its function so a shared flag is set once it
 * returns. reap_finished joins only flagged threads, so the reader loop never blocks on a running
 * one; join_all and the destructor wait for the rest.
 */
#include "mcp_bridge/worker_set.h"

#include <algorithm>
#include <system_error>

namespace mcp_bridge {
namespace {

std::thread launch_thread(std::function<void()> work) { return std::thread(std::move(work)); }

}  // namespace

WorkerSet::WorkerSet() : WorkerSet(&launch_thread) {}

WorkerSet::WorkerSet(Launcher launch) : launch_(std::move(launch)) {}

WorkerSet::~WorkerSet() { join_all(); }

Result<void> WorkerSet::start(std::function<void()> work) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto run_and_mark = [work = std::move(work), done] {
    work();
    done->store(true, std::memory_order_release);
  };
  try {
    workers_.push_back(Worker{launch_(std::move(run_and_mark)), std::move(done)});
  } catch (const std::system_error& e) {
    return fail(e.what());
  }
  return {};
}

void WorkerSet::reap_finished() {
  std::erase_if(workers_, [](Worker& worker) {
    // The acquire load pairs with the release store after work(), so the join here never waits on
    // running work.
    if (!worker.done->load(std::memory_order_acquire)) return false;
    worker.thread.join();
    return true;
  });
}

void WorkerSet::join_all() {
  for (Worker& worker : workers_) worker.thread.join();
  workers_.clear();
}

}  // namespace mcp_bridge
