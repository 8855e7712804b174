// A mistyped master password must not stay in the service's memory once its
// unlock has been answered.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "process.h"

namespace e2e {
namespace {

// Whether `needle` occurs in any writable mapping of process `pid`.
bool memory_holds(pid_t pid, std::string_view needle) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  // Reads another process's memory through /proc; if it cannot be opened the scan reports nothing
  // found.
  const int mem = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (mem < 0) return false;
  bool found = false;
  std::string line;
  std::string bytes;
  while (!found && std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, perms;
    fields >> range >> perms;
    // Only writable mappings are scanned, since heap, stack and data are where a received password
    // could remain.
    if (perms.size() < 2 || perms[1] != 'w') continue;
    const auto dash = range.find('-');
    const auto from = std::stoull(range.substr(0, dash), nullptr, 16);
    const auto to = std::stoull(range.substr(dash + 1), nullptr, 16);
    bytes.resize(to - from);
    // Reads the whole mapping at its own address; ranges that cannot be read (got <= 0) are
    // skipped.
    const ssize_t got = ::pread(mem, bytes.data(), bytes.size(), static_cast<off_t>(from));
    if (got > 0) found = std::string_view(bytes.data(), static_cast<std::size_t>(got)).find(needle) != std::string::npos;
  }
  ::close(mem);
  return found;
}

TEST(MemorySecretsTest, MistypedMasterPasswordIsWipedAfterItsUnlock) {
  // The scan covers every writable mapping, which under AddressSanitizer is far too large and
  // keeps freed blocks intact.
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory and keeps freed blocks unreused";
  }
  const std::string wrong = "Mistyped-Secret-5150-pw";
  TempDir dir;
  Process service(service_binary(), {"--data-dir", dir.path().string()});
  ASSERT_TRUE(service.read_line());
  // Setting up and then locking means the unlock below is checked against a real password and
  // fails.
  ASSERT_TRUE(service.write(R"({"id":1,"cmd":"vault_setup","args":{"masterPassword":"Right-pass-1"}})" "\n"));
  ASSERT_TRUE(service.read_line());
  ASSERT_TRUE(service.write(R"({"id":2,"cmd":"vault_lock"})" "\n"));
  ASSERT_TRUE(service.read_line());
  ASSERT_TRUE(service.write(R"({"id":3,"cmd":"vault_unlock","args":{"masterPassword":")" + wrong + "\"}}\n"));
  EXPECT_EQ(service.read_line(), R"({"id":3,"err":"Incorrect master password"})");
  // The data directory path must be found, proving the scan reads the service's heap. Otherwise a
  // failed open would make the next check pass without having looked.
  ASSERT_TRUE(memory_holds(service.pid(), dir.path().string()));  // the scan sees the service's heap
  EXPECT_FALSE(memory_holds(service.pid(), wrong));
}

}  // namespace
}  // namespace e2e
