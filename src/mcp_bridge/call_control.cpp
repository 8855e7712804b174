/*
 * Implements cancellation of in-flight exchanges. Abortable keeps a socket descriptor and an
 * aborted flag under one mutex, so abort can shut the socket down and wake wait_for. PendingCall
 * marks ids cancelled and aborts its connection only once all of its ids are cancelled.
 * PendingCalls keeps weak references, so finished calls drop out once their handles are gone.
 */
#include "mcp_bridge/call_control.h"

#include <sys/socket.h>

#include <algorithm>

namespace mcp_bridge {

bool Abortable::attach(int fd) {
  const std::lock_guard lock(mutex_);
  // Checking aborted_ under the lock abort takes means an abort cannot slip in between the check
  // and the attach unnoticed.
  if (aborted_) return false;
  fd_ = fd;
  return true;
}

void Abortable::detach() {
  const std::lock_guard lock(mutex_);
  fd_ = -1;
}

void Abortable::abort() {
  {
    const std::lock_guard lock(mutex_);
    aborted_ = true;
    // The owner closes the socket only after detach(), which waits for this
    // lock: the descriptor cannot have been reused yet.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
  }
  woken_.notify_all();
}

bool Abortable::aborted() const {
  const std::lock_guard lock(mutex_);
  return aborted_;
}

bool Abortable::wait_for(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  // The predicate form returns true when aborted_ became true, hence the negation; spurious
  // wakeups are absorbed.
  return !woken_.wait_for(lock, duration, [this] { return aborted_; });
}

bool PendingCall::cancel(const nlohmann::json& id) {
  bool ours = false;
  bool all = true;
  {
    const std::lock_guard lock(mutex_);
    for (size_t i = 0; i < ids_.size(); ++i) {
      if (ids_[i] == id) cancelled_[i] = ours = true;
      all = all && cancelled_[i];
    }
  }
  // Example: a call with ids [1, 2] keeps its connection after cancel(1) and aborts it after
  // cancel(2).
  if (ours && all) connection_.abort();
  return ours;
}

bool PendingCall::cancelled(const nlohmann::json& id) const {
  const std::lock_guard lock(mutex_);
  for (size_t i = 0; i < ids_.size(); ++i) {
    if (ids_[i] == id && cancelled_[i]) return true;
  }
  return false;
}

std::shared_ptr<PendingCall> PendingCalls::add(std::vector<nlohmann::json> ids) {
  auto call = std::make_shared<PendingCall>(std::move(ids));
  const std::lock_guard lock(mutex_);
  // Expired entries are pruned on each add, so the list holds only live calls plus those ended
  // since the last add.
  std::erase_if(calls_, [](const std::weak_ptr<PendingCall>& c) { return c.expired(); });
  calls_.push_back(call);
  return call;
}

void PendingCalls::cancel(const nlohmann::json& id) {
  std::vector<std::shared_ptr<PendingCall>> live;
  {
    const std::lock_guard lock(mutex_);
    for (const std::weak_ptr<PendingCall>& weak : calls_) {
      if (auto call = weak.lock()) live.push_back(std::move(call));
    }
  }
  // Each call is cancelled after the list's lock is released, so the two mutexes are never held
  // together.
  for (const std::shared_ptr<PendingCall>& call : live) call->cancel(id);
}

}  // namespace mcp_bridge
