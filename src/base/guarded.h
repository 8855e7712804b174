// A value behind a mutual-exclusion lock that remembers when a holder left
// abnormally (by an exception unwinding through it): from then on the value
// may be half-changed, and every later lock attempt fails.
#pragma once

#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "base/result.h"

namespace base {

template <class T>
class Guarded {
 public:
  class Lease {
   public:
    Lease(Guarded& owner) : owner_(&owner), lock_(owner.mutex_), unwinding_(std::uncaught_exceptions()) {}
    Lease(Lease&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)), lock_(std::move(other.lock_)),
          unwinding_(other.unwinding_) {}
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
      if (owner_ != nullptr && std::uncaught_exceptions() > unwinding_) owner_->poisoned_ = true;
    }
    T& operator*() const { return owner_->value_; }
    T* operator->() const { return &owner_->value_; }

   private:
    Guarded* owner_;
    std::unique_lock<std::mutex> lock_;
    int unwinding_;
  };

  template <class... Args>
  explicit Guarded(std::string poisoned_message, Args&&... args)
      : value_(std::forward<Args>(args)...), poisoned_message_(std::move(poisoned_message)) {}

  // Takes the lock; fails with the poisoned message when a former holder left
  // abnormally.
  Result<Lease> lock() {
    Lease lease(*this);
    if (poisoned_) return fail(poisoned_message_);
    return lease;
  }

  // Marks the value as possibly inconsistent (tests).
  void poison() {
    std::lock_guard hold(mutex_);
    poisoned_ = true;
  }

  // The value without the lock, for tests that look at it from one thread.
  const T& unguarded_for_testing() const { return value_; }

 private:
  std::mutex mutex_;
  T value_;
  std::string poisoned_message_;
  bool poisoned_ = false;
};

}  // namespace base
