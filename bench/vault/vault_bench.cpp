// Whole-service vault timings next to their floors:
//   vault_unlock over the pipes, every one  vs one raw libargon2 derivation in warm memory
//   vault_get_state, 1,000 entries          vs decrypting the 1,000 ciphertexts with EVP alone
//   render_vault_page, 1,000 entries        vs vault_get_state
// and the resident memory of a service process before, during and after an
// unlock. Run with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true so that a figure and its floor
// share the machine's noise, and compare the fastest repetitions.
#include <argon2.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core.h"
#include "app/dispatch.h"
#include "process.h"
#include "rpc/json_writer.h"
#include "rpc/request.h"
#include "vault/entry.h"
#include "vault/entry_store.h"
#include "vault/key_derivation.h"
#include "vault/vault_settings.h"

namespace {

// The machine is shared; the fastest repetition is the least disturbed one.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

constexpr std::string_view kPassword = "Bench master pass 1";
constexpr int kEntries = 1000;

std::unique_ptr<e2e::Process> start_service(const std::filesystem::path& dir) {
  auto p = std::make_unique<e2e::Process>(e2e::service_binary(), std::vector<std::string>{"--data-dir", dir.string()});
  if (!p->read_line()) throw std::runtime_error("service did not start");
  return p;
}

std::string call(e2e::Process& p, const std::string& request) {
  p.write(request + "\n");
  auto line = p.read_line(std::chrono::seconds(60));
  if (!line) throw std::runtime_error("no response to " + request);
  return *line;
}

// Ends the service the way the shell does, so that SQLite folds its
// write-ahead log back into the database before the next reader comes.
void stop_service(e2e::Process& p) {
  p.close_input();
  p.wait();
}

std::string unlock_request() {
  return fmt::format(R"({{"id":1,"cmd":"vault_unlock","args":{{"masterPassword":"{}"}}}})", kPassword);
}

// A login as people store them: user name, password, a security answer,
// short notes and one more address.
std::string entry_request(int i) {
  return fmt::format(
      R"({{"id":2,"cmd":"vault_save_entry","args":{{"entry":{{"id":"","title":"Example Service {0}",)"
      R"("site_url":"https://accounts.example-service-{0}.com/login","fields":[)"
      R"({{"id":"f_u{0}","label":"Username","value":"someone.{0}@example-mail.com","kind":"email"}},)"
      R"({{"id":"f_p{0}","label":"Password","value":"q7#Lx9!vR2@mZ{0}wT4$","kind":"secret"}},)"
      R"({{"id":"f_s{0}","label":"Security answer","value":"the blue house on elm street","kind":"text"}}],)"
      R"("notes":"Recovery codes are in the safe. Changed on the {0}th.",)"
      R"("related_urls":["example-service-{0}.net"],"created_at":"","updated_at":""}}}}}})",
      i);
}

// A profile whose vault is set up with `entries` stored logins.
struct Profile {
  e2e::TempDir dir;
  explicit Profile(int entries) {
    auto p = start_service(dir.path());
    call(*p, fmt::format(R"({{"id":1,"cmd":"vault_setup","args":{{"masterPassword":"{}"}}}})", kPassword));
    for (int i = 0; i < entries; ++i) call(*p, entry_request(i));
    stop_service(*p);
  }
};

const Profile& empty_profile() {
  static const Profile profile(0);
  return profile;
}
const Profile& full_profile() {
  static const Profile profile(kEntries);
  return profile;
}

// --- unlock --------------------------------------------------------------

// CPU time the main thread of a process has used so far, in milliseconds
// (the first field of its schedstat, in nanoseconds). The service answers
// commands on its main thread.
double cpu_ms(pid_t pid) {
  std::ifstream stat(fmt::format("/proc/{}/schedstat", pid));
  double ns = 0;
  stat >> ns;
  return ns / 1e6;
}

// Every unlock of one process, not only the first: the slowest one is
// reported too, by the clock and by the service's CPU time, which the other
// work on a busy machine does not inflate.
void BM_VaultUnlockService(benchmark::State& state) {
  auto p = start_service(empty_profile().dir.path());
  const std::string request = unlock_request();
  double slowest = 0, slowest_cpu = 0, total_cpu = 0;
  for (auto _ : state) {
    const double cpu_before = cpu_ms(p->pid());
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(call(*p, request));
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    const double cpu = cpu_ms(p->pid()) - cpu_before;
    slowest_cpu = std::max(slowest_cpu, cpu);
    total_cpu += cpu;
  }
  stop_service(*p);
  state.counters["slowest_ms"] = slowest;
  state.counters["service_cpu_ms"] = total_cpu / static_cast<double>(state.iterations());
  state.counters["slowest_service_cpu_ms"] = slowest_cpu;
}
BENCHMARK(BM_VaultUnlockService)->Unit(benchmark::kMillisecond)->Iterations(20)->ComputeStatistics("min", fastest);

// One derivation through libargon2's own entry point. Above the mmap
// threshold (set in main, as in the service) every 16 MiB allocation is a
// fresh mapping of small pages, as the service's were before.
void BM_Argon2RawFreshAllocation(benchmark::State& state) {
  const std::string salt(32, 's');
  std::uint8_t out[32];
  for (auto _ : state) {
    const int rc = argon2id_hash_raw(vault::kKdfPasses, vault::kKdfMemoryKib, vault::kKdfLanes, kPassword.data(),
                                     kPassword.size(), salt.data(), salt.size(), out, sizeof out);
    if (rc != ARGON2_OK) state.SkipWithError(argon2_error_message(rc));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Argon2RawFreshAllocation)->Unit(benchmark::kMillisecond)->Iterations(20)->ComputeStatistics("min", fastest);

// The service's own derivation: a fresh mapping for every call, aligned for
// huge pages and populated at once, wiped and unmapped after it. In process,
// so that its CPU time compares with the warm floor's.
void BM_DeriveVaultKey(benchmark::State& state) {
  const std::string salt = "c2FsdHNhbHRzYWx0c2FsdHNhbHRzYWx0c2FsdHNhbHQ=";
  for (auto _ : state) {
    auto key = vault::derive_vault_key(kPassword, salt);
    if (!key) return state.SkipWithError(key.error().c_str());
    benchmark::DoNotOptimize(key);
  }
}
BENCHMARK(BM_DeriveVaultKey)->Unit(benchmark::kMillisecond)->Iterations(20)->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

// For reference: the same derivation in memory that is already touched.
std::uint8_t* g_warm = nullptr;
int warm_alloc(std::uint8_t** memory, std::size_t) {
  *memory = g_warm;
  return ARGON2_OK;
}
void warm_free(std::uint8_t*, std::size_t) {}

void BM_Argon2RawWarmMemory(benchmark::State& state) {
  const std::size_t bytes = std::size_t{vault::kKdfMemoryKib} * 1024;
  std::vector<std::uint8_t> memory(bytes, 1);
  g_warm = memory.data();
  std::string salt(32, 's');
  std::string password(kPassword);
  std::uint8_t out[32];
  for (auto _ : state) {
    argon2_context ctx{};
    ctx.out = out;
    ctx.outlen = sizeof out;
    ctx.pwd = reinterpret_cast<std::uint8_t*>(password.data());
    ctx.pwdlen = static_cast<std::uint32_t>(password.size());
    ctx.salt = reinterpret_cast<std::uint8_t*>(salt.data());
    ctx.saltlen = static_cast<std::uint32_t>(salt.size());
    ctx.t_cost = vault::kKdfPasses;
    ctx.m_cost = vault::kKdfMemoryKib;
    ctx.lanes = ctx.threads = vault::kKdfLanes;
    ctx.version = ARGON2_VERSION_13;
    ctx.allocate_cbk = &warm_alloc;
    ctx.free_cbk = &warm_free;
    if (argon2_ctx(&ctx, Argon2_id) != ARGON2_OK) state.SkipWithError("argon2 failed");
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_Argon2RawWarmMemory)->Unit(benchmark::kMillisecond)->Iterations(20)->ComputeStatistics("min", fastest);

// --- listing -------------------------------------------------------------

void BM_VaultGetStateService(benchmark::State& state) {
  auto p = start_service(full_profile().dir.path());
  call(*p, unlock_request());
  const std::string request = R"({"id":3,"cmd":"vault_get_state"})";
  std::size_t bytes = 0;
  for (auto _ : state) bytes = call(*p, request).size();
  stop_service(*p);
  state.counters["response_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_VaultGetStateService)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The same command inside this process: dispatch and the response line, no
// pipes. Checks first that the answer is byte for byte what the summaries
// give when built as a JSON tree and written by the general writer.
std::string tree_written_state(storage::Database& db, const vault::VaultKey& key);

void BM_VaultGetStateInProcess(benchmark::State& state) {
  auto core = app::Core::open(full_profile().dir.path());
  if (!core) return state.SkipWithError(core.error().c_str());
  const rpc::Value args = rpc::Value::object({{"masterPassword", kPassword}});
  if (!app::dispatch(**core, "vault_unlock", args)) return state.SkipWithError("unlock failed");
  {
    auto line = rpc::response_line(3, app::dispatch(**core, "vault_get_state", rpc::Value()));
    auto db = storage::Database::open(full_profile().dir.path() / "orvanta.db");
    auto salt = vault::read_vault_setting(*db, vault::kKdfSaltKey);
    auto key = vault::derive_vault_key(kPassword, salt && *salt ? **salt : "");
    if (!line || !key || *line != tree_written_state(*db, *key)) return state.SkipWithError("answers differ");
  }
  for (auto _ : state) {
    auto result = app::dispatch(**core, "vault_get_state", rpc::Value());
    auto line = rpc::response_line(3, result);
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(BM_VaultGetStateInProcess)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// How the answer was made before it was written directly: the summaries as a
// vector, then a JSON tree, then the general writer.
std::string tree_written_state(storage::Database& db, const vault::VaultKey& key) {
  auto summaries = vault::load_all_summaries(db, key);
  if (!summaries) return "";
  rpc::Json entries = rpc::Json::array();
  for (auto& s : *summaries) entries.push_back(vault::to_json(std::move(s)));
  rpc::Json json = rpc::Json::object();
  json["configured"] = true;
  json["entries"] = std::move(entries);
  json["unlocked"] = true;
  return rpc::response_line(3, Result<rpc::Json>(std::move(json))).value_or("");
}

void BM_VaultGetStateTreeWriter(benchmark::State& state) {
  auto db = storage::Database::open(full_profile().dir.path() / "orvanta.db");
  if (!db) return state.SkipWithError(db.error().c_str());
  auto salt = vault::read_vault_setting(*db, vault::kKdfSaltKey);
  auto key = vault::derive_vault_key(kPassword, salt && *salt ? **salt : "");
  if (!key) return state.SkipWithError(key.error().c_str());
  for (auto _ : state) benchmark::DoNotOptimize(tree_written_state(*db, *key));
}
BENCHMARK(BM_VaultGetStateTreeWriter)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_RenderVaultPageService(benchmark::State& state) {
  auto p = start_service(full_profile().dir.path());
  call(*p, unlock_request());
  const std::string request = R"({"id":4,"cmd":"render_vault_page","args":{"statusMessage":"Saved"}})";
  std::size_t bytes = 0;
  for (auto _ : state) bytes = call(*p, request).size();
  stop_service(*p);
  state.counters["response_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderVaultPageService)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_RenderVaultPageInProcess(benchmark::State& state) {
  auto core = app::Core::open(full_profile().dir.path());
  if (!core) return state.SkipWithError(core.error().c_str());
  const rpc::Value args = rpc::Value::object({{"masterPassword", kPassword}});
  if (!app::dispatch(**core, "vault_unlock", args)) return state.SkipWithError("unlock failed");
  const rpc::Value page_args = rpc::Value::object({{"statusMessage", "Saved"}});
  for (auto _ : state) {
    auto result = app::dispatch(**core, "render_vault_page", page_args);
    auto line = rpc::response_line(4, result);
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(BM_RenderVaultPageInProcess)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

struct Row {
  std::string nonce, ciphertext;
};

// Decrypting the stored ciphertexts with EVP and nothing else: one context,
// the key schedule set once, then IV, update, tag and final per row.
void BM_DecryptFloorEvp(benchmark::State& state) {
  auto db = storage::Database::open(full_profile().dir.path() / "orvanta.db");
  if (!db) return state.SkipWithError(db.error().c_str());
  auto salt = vault::read_vault_setting(*db, vault::kKdfSaltKey);
  auto key = vault::derive_vault_key(kPassword, salt && *salt ? **salt : "");
  if (!key) return state.SkipWithError(key.error().c_str());
  std::vector<Row> rows;
  auto stmt = db->prepare("SELECT nonce, ciphertext FROM vault_entries");
  while (stmt && stmt->step().value_or(false)) rows.push_back({stmt->blob(0), stmt->blob(1)});
  std::size_t plain_bytes = 0;
  for (const Row& r : rows) plain_bytes += r.ciphertext.size() - 16;

  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key->bytes().data(), nullptr);
  std::vector<unsigned char> out(4096);
  for (auto _ : state) {
    for (Row& r : rows) {
      const int body = static_cast<int>(r.ciphertext.size() - 16);
      int n = 0;
      EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, reinterpret_cast<const unsigned char*>(r.nonce.data()));
      EVP_DecryptUpdate(ctx, out.data(), &n, reinterpret_cast<const unsigned char*>(r.ciphertext.data()), body);
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, r.ciphertext.data() + body);
      if (EVP_DecryptFinal_ex(ctx, out.data() + n, &n) != 1) state.SkipWithError("tag mismatch");
    }
  }
  EVP_CIPHER_CTX_free(ctx);
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["avg_plaintext_bytes"] = static_cast<double>(plain_bytes) / static_cast<double>(rows.size());
}
BENCHMARK(BM_DecryptFloorEvp)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// Where the listing time goes: reading the rows in list order, and the
// vault's own decrypt-and-decode of every row without building the response.
void BM_ListingRowsOnly(benchmark::State& state) {
  auto db = storage::Database::open(full_profile().dir.path() / "orvanta.db");
  if (!db) return state.SkipWithError(db.error().c_str());
  for (auto _ : state) {
    auto stmt = db->prepare("SELECT id, nonce, ciphertext, updated_at FROM vault_entries ORDER BY updated_at DESC");
    std::size_t bytes = 0;
    while (stmt->step().value_or(false)) bytes += static_cast<std::size_t>(stmt->blob_view(2).size());
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ListingRowsOnly)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_LoadAllSummaries(benchmark::State& state) {
  auto db = storage::Database::open(full_profile().dir.path() / "orvanta.db");
  if (!db) return state.SkipWithError(db.error().c_str());
  auto salt = vault::read_vault_setting(*db, vault::kKdfSaltKey);
  auto key = vault::derive_vault_key(kPassword, salt && *salt ? **salt : "");
  if (!key) return state.SkipWithError(key.error().c_str());
  for (auto _ : state) {
    auto summaries = vault::load_all_summaries(*db, *key);
    if (!summaries) return state.SkipWithError(summaries.error().c_str());
    benchmark::DoNotOptimize(summaries);
  }
}
BENCHMARK(BM_LoadAllSummaries)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// --- memory --------------------------------------------------------------

// A line of /proc/<pid>/status ("VmRSS", "VmHWM") in KiB.
double status_kib(pid_t pid, std::string_view field) {
  std::ifstream status(fmt::format("/proc/{}/status", pid));
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
      return std::stod(line.substr(field.size() + 1));
    }
  }
  return -1;
}

// Resident memory of a service process: idle after start-up, the most seen
// while an unlock runs (sampled every millisecond, and the kernel's peak),
// and once it has answered; for the first unlock and for a later one.
void BM_MemoryAroundUnlock(benchmark::State& state) {
  const std::string request = unlock_request();
  double idle = 0, first_during = 0, first_after = 0, later_during = 0, later_after = 0, peak = 0;
  for (auto _ : state) {
    auto p = start_service(empty_profile().dir.path());
    idle = status_kib(p->pid(), "VmRSS");
    auto unlock = [&](double& during, double& after) {
      during = 0;
      p->write(request + "\n");
      std::optional<std::string> line;
      while (!line) {
        during = std::max(during, status_kib(p->pid(), "VmRSS"));
        line = p->read_line(std::chrono::milliseconds(1));
      }
      after = status_kib(p->pid(), "VmRSS");
    };
    unlock(first_during, first_after);
    unlock(later_during, later_after);
    peak = status_kib(p->pid(), "VmHWM");
    stop_service(*p);
  }
  state.counters["idle_MiB"] = idle / 1024;
  state.counters["first_during_MiB"] = first_during / 1024;
  state.counters["first_after_MiB"] = first_after / 1024;
  state.counters["later_during_MiB"] = later_during / 1024;
  state.counters["later_after_MiB"] = later_after / 1024;
  state.counters["peak_MiB"] = peak / 1024;
}
BENCHMARK(BM_MemoryAroundUnlock)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The heap settings of the service's main, so that the in-process figures
// allocate as the service does.
int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
