/*
 * Spawns the bridge executable with its standard input, output and error on pipes, feeds it input
 * and gathers what it writes, its exit status and its CPU time for tests. The constructor spawns
 * the child and starts two reader threads. One appends standard output under the mutex, counts
 * line feeds and wakes waiters, so wait_for_lines can block until enough replies have arrived. The
 * other drains standard error whole. finish closes standard input, joins both readers once they
 * reach end of file, then reaps the child and caches the result, so later calls and the destructor
 * return that result without waiting again.
 */
#include "bridge_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <thread>
#include <utility>

// The parent's environment, copied into the child except for the two bridge variables.
extern char** environ;

namespace mcp_bridge::e2e {
namespace {

// One end of a pipe; closed on destruction unless handed on.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  // The source is left at -1, so only one Fd ever closes a given descriptor.
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    // The descriptor being overwritten is closed first rather than leaked.
    reset();
    fd_ = std::exchange(other.fd_, -1);
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

Pipe make_pipe() {
  int fds[2];
  // O_CLOEXEC keeps every pipe end out of the spawned child except the three the file actions
  // duplicate onto 0, 1 and 2. Without it the child would hold extra write ends and the readers
  // would never see end of file.
  if (::pipe2(fds, O_CLOEXEC) != 0) std::abort();
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

// Inherited copies of both variables are dropped before the requested ones are added. An empty
// optional therefore really leaves the variable unset, and a set one appears exactly once: a
// parent URL of a with environment.url b gives the child only b.
std::vector<std::string> child_environment(const BridgeEnvironment& environment) {
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("ORVANTA_MCP_URL=") || entry.starts_with("ORVANTA_MCP_TOKEN=")) continue;
    entries.emplace_back(entry);
  }
  if (environment.url) entries.push_back("ORVANTA_MCP_URL=" + *environment.url);
  if (environment.token) entries.push_back("ORVANTA_MCP_TOKEN=" + *environment.token);
  return entries;
}

// The pointers refer into `texts`, which must stay alive and unmodified while they are used; the
// trailing nullptr is the terminator argv and envp require.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Retries on EINTR and stops at end of file or any other error, returning whatever was read.
std::string read_all(const Fd& fd) {
  std::string data;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return data;
    data.append(buffer, static_cast<size_t>(got));
  }
}

// Any error or zero-byte write ends the loop; with SIGPIPE ignored, a closed reader shows up here
// as EPIPE.
void write_all(const Fd& fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd.get(), bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;  // the bridge stopped reading (it refused its URL)
    bytes.remove_prefix(static_cast<size_t>(wrote));
  }
}

}  // namespace

// A trailing partial line is kept, and a final line feed adds no empty line: "a\nb\n" gives
// {"a","b"}, "a\n\nb" gives {"a","","b"}, and empty output gives no lines.
std::vector<std::string> BridgeRun::out_lines() const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(out.substr(start));
      break;
    }
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string sidecar_path() { return std::string(ORVANTA_BINARY_DIR) + "/orvanta-sidecar"; }

// Kept behind a unique_ptr so its address stays fixed while the reader threads hold a reference to
// it.
struct BridgeProcess::Streams {
  Pipe in;
  Pipe out;
  Pipe err;
  std::mutex mutex;
  std::condition_variable grown;
  std::string out_text;  // guarded by mutex
  size_t lines = 0;      // guarded by mutex
  std::string err_text;
  std::thread out_reader;
  std::thread err_reader;
};

BridgeProcess::BridgeProcess(const BridgeEnvironment& environment)
    : streams_(std::make_unique<Streams>()) {
  Streams& s = *streams_;
  s.in = make_pipe();
  s.out = make_pipe();
  s.err = make_pipe();

  // A bridge that refuses its URL exits without reading its input; writing
  // to it must then fail with EPIPE instead of killing the test. The child
  // gets the default disposition back, as it would from any other parent.
  std::signal(SIGPIPE, SIG_IGN);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // The default set above only takes effect with this flag.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, s.in.read.get(), 0);
  posix_spawn_file_actions_adddup2(&actions, s.out.write.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, s.err.write.get(), 2);

  std::string path = sidecar_path();
  std::string flag = "--mcp-bridge";
  std::vector<std::string> arguments = {path, flag};
  std::vector<std::string> variables = child_environment(environment);
  // argv and envp point into `arguments` and `variables`, which stay alive across the posix_spawn
  // call.
  std::vector<char*> argv = c_strings(arguments);
  std::vector<char*> envp = c_strings(variables);

  const int spawned =
      posix_spawn(&pid_, path.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent closes the child's ends. Writes then fail once the child exits, and the readers
  // reach end of file when the child closes its output.
  s.in.read.reset();
  s.out.write.reset();
  s.err.write.reset();
  // After a failed spawn, pid_ of -1 makes finish skip wait4, no readers exist to join, and
  // exit_status stays -1 with the reason in err.
  if (spawned != 0) {
    pid_ = -1;
    s.err_text = std::string("spawn failed: ") + std::strerror(spawned);
    s.in.write.reset();
    return;
  }
  // The line count is updated under the same lock as out_text, so it always equals the number of
  // '\n' already stored, which is what wait_for_lines compares.
  s.out_reader = std::thread([&s] {
    std::vector<char> buffer(1 << 20);
    for (;;) {
      const ssize_t got = ::read(s.out.read.get(), buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      const std::string_view bytes(buffer.data(), static_cast<size_t>(got));
      {
        const std::lock_guard lock(s.mutex);
        s.out_text.append(bytes);
        s.lines += static_cast<size_t>(std::ranges::count(bytes, '\n'));
      }
      s.grown.notify_all();
    }
  });
  // Standard error is drained on its own thread, so a bridge that fills that pipe never blocks
  // while standard output is being read.
  s.err_reader = std::thread([&s] { s.err_text = read_all(s.err.read); });
}

BridgeProcess::~BridgeProcess() { finish(); }

void BridgeProcess::send(std::string_view bytes) { write_all(streams_->in.write, bytes); }

// The predicate form ignores spurious wakeups and returns true at once if enough lines already
// arrived; with count 3 and only 2 lines at the limit it returns false.
bool BridgeProcess::wait_for_lines(size_t count, std::chrono::milliseconds limit) {
  std::unique_lock lock(streams_->mutex);
  return streams_->grown.wait_for(lock, limit, [&] { return streams_->lines >= count; });
}

BridgeRun BridgeProcess::finish() {
  if (run_) return *run_;
  Streams& s = *streams_;
  // Closing standard input tells the bridge its input has ended. The joins return only after the
  // child closes its output.
  s.in.write.reset();
  if (s.out_reader.joinable()) s.out_reader.join();
  if (s.err_reader.joinable()) s.err_reader.join();
  BridgeRun run;
  run.out = s.out_text;
  run.err = s.err_text;
  if (pid_ > 0) {
    int status = 0;
    rusage usage{};
    // Blocks until the child exits, retrying when a signal interrupts the wait.
    while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // A child killed by a signal reports -1.
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto micros = [](const timeval& t) {
      return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    // User plus system time: 1 s 250000 µs plus 0 s 50000 µs gives 1300000 µs.
    run.cpu = micros(usage.ru_utime) + micros(usage.ru_stime);
  }
  run_ = run;
  return run;
}

// The readers run while `input` is written, so a bridge that answers before it has read everything
// does not stall the write.
BridgeRun run_bridge(const BridgeEnvironment& environment, std::string_view input) {
  BridgeProcess bridge(environment);
  bridge.send(input);
  return bridge.finish();
}

}  // namespace mcp_bridge::e2e
