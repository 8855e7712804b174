// Process entry: picks the bridge or the service mode, finds the profile's
// data directory, opens the profile and serves requests until input ends.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/core.h"
#include "app/serve_loop.h"
#include "app/service_info.h"
#include "base/text.h"
#include "mcp_bridge/bridge.h"
#include "rpc/json.h"
#include "rpc/json_writer.h"
#include "rpc/request.h"
#include "url/host.h"

namespace {

// The support directory under the user's home when no --data-dir is given.
constexpr std::string_view kSupportDir = "Library/Application Support/com.orvanta.browser";

std::filesystem::path choose_data_dir(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--data-dir") == 0) return argv[i + 1];
  }
  const char* home = std::getenv("HOME");
  const bool usable = home != nullptr && base::is_valid_utf8(home);
  return std::filesystem::path(usable ? home : ".") / kSupportDir;
}

// Requests come one at a time and most take a millisecond or less. On a
// machine whose processors are all busy, the kernel runs a task that asks
// for short slices soon after it wakes, instead of after the running tasks'
// slices: a keystroke's answer then waits less for a processor. The share of
// processor time stays the same. Kernels before Linux 6.12 ignore the
// request, and a refusal changes nothing.
void ask_for_short_slices() {
#if defined(__linux__) && defined(SYS_sched_setattr)
  // The kernel's struct sched_attr (first version); the C library has no
  // wrapper for the call.
  struct SchedAttr {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime;  // for SCHED_OTHER: the slice asked for, in ns
    std::uint64_t deadline;
    std::uint64_t period;
  };
  constexpr std::uint64_t kSliceNs = 300'000;
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, 0);
  if (errno != 0) return;
  SchedAttr attr{};
  attr.size = sizeof attr;
  attr.policy = SCHED_OTHER;
  attr.nice = nice;  // as the parent left it
  attr.runtime = kSliceNs;
  (void)::syscall(SYS_sched_setattr, 0, &attr, 0);
#endif
}

void emit(std::string_view name, rpc::Json payload) {
  app::write_line(STDOUT_FILENO, rpc::to_json_text(rpc::event(name, std::move(payload))));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (first == "--mcp-bridge") return mcp_bridge::run();
  if (first == "--help" || first == "--version") {
    const std::string about =
        first == "--help" ? std::string(app::kUsage)
                          : std::string(app::kProgramName) + " " +
                                std::string(app::kServiceVersion) + "\n";
    std::fputs(about.c_str(), stdout);
    return 0;
  }
  // A closed standard output must surface as a write error, not kill us.
  std::signal(SIGPIPE, SIG_IGN);
#ifdef M_TRIM_THRESHOLD
  // Requests allocate and free a few MiB each; without these, glibc hands the
  // heap back to the kernel after every request and takes it again with the
  // next, costing more than the request itself.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  // Answers of a few hundred KiB (a vault listing, the vault page) would
  // otherwise each get a fresh mapping whose pages are faulted in on every
  // request: that cost more than twice the listing itself.
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
#endif

  ask_for_short_slices();
  const std::filesystem::path data_dir = choose_data_dir(argc, argv);
  if (auto idna = url::check_idna_data(); !idna) {
    emit("core-fatal", rpc::sorted_object({{"error", idna.error()}}));
    return 1;
  }
  auto core = app::Core::open(data_dir);
  if (!core) {
    emit("core-fatal", rpc::sorted_object({{"error", core.error()}}));
    return 1;
  }
  emit("core-ready", rpc::sorted_object({{"dataDir", base::to_utf8_lossy(data_dir.native())},
                                         {"schema", app::kReportedSchema}}));
  return app::serve(**core, STDIN_FILENO, STDOUT_FILENO) ? 0 : 1;
}
