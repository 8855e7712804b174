/*
 * Starts a child process with its standard input and output joined to pipes, and optionally its
 * standard error sent to a temporary file, so a test can write request lines, read answers with
 * deadlines and collect the exit status. The constructor sets up the pipes and forks. read_line
 * and read_rest share buffered_, so bytes read past one line feed are kept for the next call. wait
 * caches the status that kill and the destructor check. TempDir creates a unique directory and
 * removes it, with its contents, when destroyed.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace e2e {

std::filesystem::path service_binary() {
  return std::filesystem::path(ORVANTA_BINARY_DIR) / "orvanta-sidecar";
}

Process::Process(const std::filesystem::path& binary, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, StandardError standard_error) {
  int in_pipe[2];
  int out_pipe[2];
  // O_CLOEXEC means that after exec the child holds only the dup2'd copies. Otherwise it would
  // keep the write end of its own input open and never see end of input after close_input.
  if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0) return;
  int err_fd = -1;
  if (standard_error == StandardError::kCapture) {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-stderr-XXXXXX").string();
    // mkostemp replaces the XXXXXX in pattern in place, so pattern then names the file that
    // standard_error reads and the destructor removes.
    err_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (err_fd >= 0) stderr_file_ = pattern;
  }
  std::vector<std::string> argv_text{binary.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in_pipe[0], STDIN_FILENO);
    ::dup2(out_pipe[1], STDOUT_FILENO);
    if (err_fd >= 0) ::dup2(err_fd, STDERR_FILENO);
    // These changes run in the child after fork, so the test's own environment is unchanged; an
    // entry without '=' removes that variable.
    for (const std::string& e : env) {
      const auto eq = e.find('=');
      if (eq == std::string::npos) {
        ::unsetenv(e.c_str());
      } else {
        ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
    }
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  if (err_fd >= 0) ::close(err_fd);
  in_ = in_pipe[1];
  out_ = out_pipe[0];
  ::signal(SIGPIPE, SIG_IGN);
}

Process::~Process() {
  // Input is closed first so a running child sees end of input. A child not yet reaped is then
  // killed and reaped, so no zombie outlives the object.
  close_input();
  if (out_ >= 0) ::close(out_);
  if (pid_ > 0 && !status_) {
    kill();
    wait();
  }
  if (!stderr_file_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(stderr_file_, ignored);
  }
}

std::string Process::standard_error() const {
  std::ifstream in(stderr_file_, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Process::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(in_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void Process::close_input() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

void Process::close_output() {
  if (out_ >= 0) ::close(out_);
  out_ = -1;
}

std::optional<std::string> Process::read_line(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // With buffered_ holding "a\nb", this returns "a" and keeps "b" for the next call or for
    // read_rest.
    if (const auto lf = buffered_.find('\n'); lf != std::string::npos) {
      std::string line = buffered_.substr(0, lf);
      buffered_.erase(0, lf + 1);
      return line;
    }
    // Rounded up: a timeout shorter than a millisecond still waits.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{out_, POLLIN, 0};
    // poll returns 0 on timeout and a negative value on error, including EINTR; both count as no
    // line.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char chunk[65536];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    // A read of 0 means the child closed its output; a partial line stays in buffered_.
    if (n <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::string Process::read_rest(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Rounded up: a timeout shorter than a millisecond still waits.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[65536];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) break;
    buffered_.append(chunk, static_cast<std::size_t>(n));
  }
  // Returns everything gathered, a last line without a line feed included, and leaves the buffer
  // empty.
  return std::exchange(buffered_, {});
}

int Process::wait() {
  if (status_) return *status_;
  int raw = 0;
  while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal, such as after kill, gives -1. The cached value makes later calls
  // return without calling waitpid again.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return *status_;
}

void Process::kill() {
  // After wait has reaped the child, no signal is sent, since the pid may by then belong to
  // another process.
  if (pid_ > 0 && !status_) ::kill(pid_, SIGKILL);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-e2e-XXXXXX").string();
  path_ = ::mkdtemp(pattern.data());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace e2e
