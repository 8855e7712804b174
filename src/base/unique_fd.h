// Ownership of POSIX file descriptors and of resolver results.
#pragma once

#include <netdb.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace base {

// Owns a file descriptor (none when negative) and closes it at the end.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Hands the descriptor over; it is no longer closed here.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

struct AddrInfoFree {
  void operator()(addrinfo* list) const noexcept { ::freeaddrinfo(list); }
};
// A getaddrinfo result list, freed at the end.
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoFree>;

}  // namespace base
