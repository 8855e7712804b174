// Stopping a message's exchange from another thread: the client cancelled
// its request, or the bridge is shutting down a stream it no longer needs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

namespace mcp_bridge {

// The connection an exchange is using, and whether it has been called off.
// abort() shuts the attached socket down, which wakes a blocked read or
// write at once; the exchange then sees an end of stream or an error.
// Thread-safe.
class Abortable {
 public:
  Abortable() = default;
  Abortable(const Abortable&) = delete;
  Abortable& operator=(const Abortable&) = delete;

  // Lets abort() reach socket `fd` until detach(). Returns false, attaching
  // nothing, when the exchange has been called off already.
  [[nodiscard]] bool attach(int fd);
  // Call before the socket is closed.
  void detach();

  void abort();
  bool aborted() const;

  // Waits `duration` or until abort(); returns false when aborted.
  bool wait_for(std::chrono::milliseconds duration);

 private:
  mutable std::mutex mutex_;
  std::condition_variable woken_;
  int fd_ = -1;           // guarded by mutex_
  bool aborted_ = false;  // guarded by mutex_
};

// Attaches a socket to an Abortable for the lifetime of this object.
class AttachedSocket {
 public:
  AttachedSocket(Abortable* control, int fd) : control_(control) {
    attached_ = control_ == nullptr || control_->attach(fd);
  }
  AttachedSocket(const AttachedSocket&) = delete;
  AttachedSocket& operator=(const AttachedSocket&) = delete;
  ~AttachedSocket() {
    if (control_ != nullptr && attached_) control_->detach();
  }
  // False when the exchange was called off before it could attach.
  bool ok() const { return attached_; }

 private:
  Abortable* control_;
  bool attached_;
};

// One client message in flight: the ids it waits for, which of them the
// client has cancelled, and its connection. Once every id is cancelled the
// connection is closed, since nobody waits for the answer any more.
class PendingCall {
 public:
  explicit PendingCall(std::vector<nlohmann::json> ids)
      : ids_(std::move(ids)), cancelled_(ids_.size(), false) {}

  const std::vector<nlohmann::json>& ids() const { return ids_; }
  Abortable& connection() { return connection_; }

  // Marks `id` cancelled; true when it is one of this call's ids.
  bool cancel(const nlohmann::json& id);
  bool cancelled(const nlohmann::json& id) const;

 private:
  const std::vector<nlohmann::json> ids_;
  mutable std::mutex mutex_;
  std::vector<bool> cancelled_;  // one per id, guarded by mutex_
  Abortable connection_;
};

// The calls in flight, by id. The reader loop registers a call before its
// worker starts and cancels from the same thread, so a cancellation can
// never overtake the request it names. Thread-safe.
class PendingCalls {
 public:
  // Registers a call for `ids` (which must not be empty); it stays
  // registered until the returned handle and its copies are gone.
  std::shared_ptr<PendingCall> add(std::vector<nlohmann::json> ids);

  // Cancels `id` in the calls that wait for it.
  void cancel(const nlohmann::json& id);

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<PendingCall>> calls_;  // guarded by mutex_
};

}  // namespace mcp_bridge
