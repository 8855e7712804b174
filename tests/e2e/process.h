// Runs the service executable as a child process connected by pipes, the way
// the browser shell does.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// Whether this build runs under AddressSanitizer, whose shadow memory takes
// terabytes of address space: tests that limit or scan a process's memory
// cannot run then.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// The built service executable.
std::filesystem::path service_binary();

// Where the child's standard error goes: the test's own, or a file that
// `standard_error()` reads back.
enum class StandardError { kInherit, kCapture };

class Process {
 public:
  // Starts `binary` with `args`; `env` entries ("NAME=value") replace or add
  // to the test's own environment.
  Process(const std::filesystem::path& binary, const std::vector<std::string>& args,
          const std::vector<std::string>& env = {}, StandardError standard_error = StandardError::kInherit);
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  // Writes bytes to the child's standard input.
  bool write(std::string_view bytes);
  // Closes the child's standard input (end of input).
  void close_input();
  // Closes our end of the child's standard output (the reader has gone).
  void close_output();
  // The next line of standard output without its line feed, or nothing at
  // end of output or after `timeout`.
  std::optional<std::string> read_line(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Everything left on standard output until the child closes it.
  std::string read_rest(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Waits for the child to exit; its exit status, or -1 after a signal.
  int wait();
  // Sends SIGKILL.
  void kill();
  pid_t pid() const { return pid_; }
  // Everything written to standard error so far (kCapture only).
  std::string standard_error() const;

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffered_;
  std::optional<int> status_;
  std::filesystem::path stderr_file_;
};

// A fresh temporary directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace e2e
