// Start-up as the shell meets it, each case taking turns with its floor
// start by start: the time to the core-ready line, and the whole process
// (input closed at once, exit reaped) in wall and processor time.
//   new profile         vs a C program creating the same schema and rows
//                          in one transaction (SQL taken from a new profile)
//   1,000 vault entries vs a C program opening the same file
//   100,000 visits      vs a C program opening the same file
//   --version           vs an empty C program (whole process only)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "history/bench_profile.h"
#include "process.h"

namespace {

using ::bench::percentile;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The service under test: ORVANTA_SIDECAR when set (an earlier build, say),
// else this build's.
fs::path service_binary() {
  const char* chosen = std::getenv("ORVANTA_SIDECAR");
  return chosen ? fs::path(chosen) : e2e::service_binary();
}

fs::path built(const char* name) { return fs::path(ORVANTA_BINARY_DIR) / "bench" / "spine" / name; }

struct Run {
  double ready_ms = 0;  // to the first line, or to exit without one
  double exit_ms = 0;
  double cpu_ms = 0;  // user and system time of the reaped child
  bool ok = false;
};

// Starts `binary`, reads its first line (if `ready_line`), closes its input
// and reaps it.
Run run_once(const fs::path& binary, const std::vector<std::string>& args, bool ready_line) {
  int in_pipe[2];
  int out_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0) return {};
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return {};
  std::vector<std::string> text{binary.string()};
  text.insert(text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in_pipe[0], STDIN_FILENO);
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  Run run;
  char buffer[4096];
  bool seen_line = false;
  if (ready_line) {
    ssize_t n = 0;
    while (!seen_line && (n = ::read(out_pipe[0], buffer, sizeof buffer)) > 0) {
      seen_line = std::find(buffer, buffer + n, '\n') != buffer + n;
    }
  }
  run.ready_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  ::close(in_pipe[1]);
  while (::read(out_pipe[0], buffer, sizeof buffer) > 0) {
  }
  ::close(out_pipe[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.exit_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!ready_line) run.ready_ms = run.exit_ms;
  auto ms = [](timeval t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  run.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && (seen_line || !ready_line);
  return run;
}

struct Contender {
  fs::path binary;
  std::vector<std::string> args;
};

// `service` and `floor` in turn, `before` run ahead of every start (for a
// new profile: removing the last one).
void pairs(benchmark::State& state, const Contender& service, const Contender& floor, bool ready_line,
           const std::function<void()>& before = [] {}) {
  std::vector<Run> a;
  std::vector<Run> b;
  int n = 0;
  for (auto _ : state) {
    const bool service_first = n++ % 2 == 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool is_service = (turn == 0) == service_first;
      const Contender& c = is_service ? service : floor;
      before();
      Run r = run_once(c.binary, c.args, ready_line);
      if (!r.ok) {
        state.SkipWithError(fmt::format("{} failed", c.binary.filename().string()).c_str());
        return;
      }
      (is_service ? a : b).push_back(r);
    }
  }
  auto field = [](const std::vector<Run>& runs, double Run::*f) {
    std::vector<double> v;
    for (const Run& r : runs) v.push_back(r.*f);
    return v;
  };
  // The median of the ratios of each pair: the pair shared the machine's
  // state of the moment.
  auto pair_ratio = [&](double Run::*f) {
    std::vector<double> v;
    for (std::size_t i = 0; i < a.size(); ++i) v.push_back(a[i].*f / b[i].*f);
    return percentile(v, 0.5);
  };
  const auto report = [&](std::string_view name, double Run::*f) {
    state.counters[fmt::format("{}_ms", name)] = percentile(field(a, f), 0.5);
    state.counters[fmt::format("{}_floor_ms", name)] = percentile(field(b, f), 0.5);
    state.counters[fmt::format("{}_ratio", name)] = pair_ratio(f);
  };
  if (ready_line) report("ready", &Run::ready_ms);
  report("exit", &Run::exit_ms);
  report("cpu", &Run::cpu_ms);
}

// The schema and first rows of a new profile as one SQL script, read from a
// profile the service has just created.
std::string new_profile_script(const fs::path& dir) {
  e2e::Process p(e2e::service_binary(), {"--data-dir", dir.string()});
  p.read_line();
  p.close_input();
  p.wait();
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir / "orvanta.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string script;
  auto each = [&](const std::string& sql, auto&& row) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) row(stmt);
    sqlite3_finalize(stmt);
  };
  auto text = [](sqlite3_stmt* s, int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i))); };
  std::vector<std::string> tables;
  each("SELECT s.type, s.name, s.sql FROM sqlite_schema s WHERE s.sql IS NOT NULL AND s.name NOT IN "
       "(SELECT name FROM pragma_table_list WHERE type = 'shadow') ORDER BY s.rowid",
       [&](sqlite3_stmt* s) {
         script += text(s, 2) + ";\n";
         if (text(s, 0) == "table" && text(s, 2).starts_with("CREATE TABLE")) tables.push_back(text(s, 1));
       });
  for (const std::string& table : tables) {
    std::string values;
    each(fmt::format("SELECT name FROM pragma_table_info('{}')", table), [&](sqlite3_stmt* s) {
      values += (values.empty() ? "" : " || ',' || ") + fmt::format("quote(\"{}\")", text(s, 0));
    });
    each(fmt::format("SELECT 'INSERT INTO \"{}\" VALUES(' || {} || ');' FROM \"{}\"", table, values, table),
         [&](sqlite3_stmt* s) { script += text(s, 0) + "\n"; });
  }
  sqlite3_close(db);
  return script;
}

void remove_profile(const fs::path& dir) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(dir / (std::string("orvanta.db") + suffix), ignored);
}

void BM_StartupNewProfileVsFloor(benchmark::State& state) {
  e2e::TempDir dir;
  const fs::path script = dir.path() / "schema.sql";
  std::ofstream(script) << new_profile_script(dir.path() / "model");
  const fs::path profile = dir.path() / "profile";
  pairs(state, {service_binary(), {"--data-dir", profile.string()}},
        {built("startup_floor"), {profile.string(), script.string()}}, true, [&] { remove_profile(profile); });
}
BENCHMARK(BM_StartupNewProfileVsFloor)->Iterations(40)->Unit(benchmark::kMillisecond);

std::string entry_request(int i) {
  return fmt::format(
      R"({{"id":2,"cmd":"vault_save_entry","args":{{"entry":{{"id":"","title":"Example Service {0}",)"
      R"("site_url":"https://accounts.example-service-{0}.com/login","fields":[)"
      R"({{"id":"f_u{0}","label":"Username","value":"someone.{0}@example-mail.com","kind":"email"}},)"
      R"({{"id":"f_p{0}","label":"Password","value":"q7#Lx9!vR2@mZ{0}wT4$","kind":"secret"}}],)"
      R"("notes":"Changed on the {0}th.","related_urls":[],"created_at":"","updated_at":""}}}}}})",
      i);
}

void BM_StartupVaultEntriesVsFloor(benchmark::State& state) {
  e2e::TempDir dir;
  {
    e2e::Process p(e2e::service_binary(), {"--data-dir", dir.path().string()});
    p.read_line();
    p.write(R"({"id":1,"cmd":"vault_setup","args":{"masterPassword":"correct horse battery 42"}})" "\n");
    bool ok = p.read_line(std::chrono::seconds(60)).has_value();
    for (int i = 0; ok && i < state.range(0); ++i) {
      p.write(entry_request(i) + "\n");
      const auto line = p.read_line();
      ok = line && line->find("\"ok\"") != std::string::npos;
    }
    p.close_input();
    p.wait();
    if (!ok) {
      state.SkipWithError("could not fill the vault");
      return;
    }
  }
  pairs(state, {service_binary(), {"--data-dir", dir.path().string()}},
        {built("startup_floor"), {dir.path().string()}}, true);
}
BENCHMARK(BM_StartupVaultEntriesVsFloor)->Arg(1000)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_StartupVisitsVsFloor(benchmark::State& state) {
  fs::path dir;
  std::optional<e2e::TempDir> temp;
  {
    // Generated (or found under ORVANTA_BENCH_PROFILE_DIR), then closed:
    // at start-up no other connection holds the file.
    history::bench::BenchProfile profile(state, static_cast<int>(state.range(0)));
    if (!profile.ok()) return;
    if (std::getenv("ORVANTA_BENCH_PROFILE_DIR")) {
      dir = profile.dir();
    } else {
      temp.emplace();
      dir = temp->path();
      fs::copy_file(profile.file(), dir / "orvanta.db");
    }
  }
  pairs(state, {service_binary(), {"--data-dir", dir.string()}}, {built("startup_floor"), {dir.string()}},
        true);
}
BENCHMARK(BM_StartupVisitsVsFloor)->Arg(100'000)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_VersionVsEmptyProgram(benchmark::State& state) {
  pairs(state, {service_binary(), {"--version"}}, {built("empty_floor"), {}}, false);
}
BENCHMARK(BM_VersionVsEmptyProgram)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
