// Whole-service vault timings next to their floors:
//   vault_unlock over the pipes: every unlock of a process, the first unlock
//     of a process just started, and unlocks after a few idle seconds, each
//     against raw libargon2 derivations in warm memory on the same processor
//     just before and after it (empty vault and 1,000 entries)
//   vault_get_state, 1,000 entries          vs decrypting the 1,000 ciphertexts with EVP alone, and
//                                           vs one ping round trip plus selecting and decrypting them
//   render_vault_page, 1,000 entries        vs vault_get_state
// and the resident memory of a service process before, during and after an
// unlock. Run with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true so that a figure and its floor
// share the machine's noise, and compare the fastest repetitions. The unlock
// figures are the ratio_* counters; their timed part includes the floor's
// derivations. With a pool of huge pages (vm.nr_hugepages of at least 8) the
// derivation takes its memory from the pool, which huge_page_pool_free shows.
#include <argon2.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>
#include <openssl/evp.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/core.h"
#include "app/dispatch.h"
#include "bench_stats.h"
#include "process.h"
#include "rpc/json.h"
#include "rpc/json_writer.h"
#include "rpc/request.h"
#include "vault/entry.h"
#include "vault/entry_store.h"
#include "vault/key_derivation.h"
#include "vault/vault_settings.h"
#include "storage/migrations.h"

namespace {

using bench::fastest;
using bench::percentile;
using bench::slowest;
using bench::thread_cpu_ms;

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

// Argon2's 16 MiB, mapped and touched once and kept: the floor's memory.
// Aligned for huge pages like the service's, so that the floor has the
// same TLB reach; kept out of the service processes this one starts, so
// that starting one does not make these pages copy-on-write.
class WarmBlock {
 public:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  static constexpr std::size_t kBytes = std::size_t{vault::kKdfMemoryKib} * 1024;

  WarmBlock() {
    void* p = ::mmap(nullptr, kBytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("cannot map the warm block");
    mapping_ = static_cast<std::uint8_t*>(p);
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    block_ = reinterpret_cast<std::uint8_t*>((start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1));
    ::madvise(block_, kBytes, MADV_HUGEPAGE);
    ::madvise(block_, kBytes, MADV_DONTFORK);
    std::memset(block_, 1, kBytes);
  }
  ~WarmBlock() { ::munmap(mapping_, kBytes + kHugePage); }
  WarmBlock(const WarmBlock&) = delete;
  WarmBlock& operator=(const WarmBlock&) = delete;

  std::uint8_t* data() const { return block_; }

 private:
  std::uint8_t* mapping_ = nullptr;
  std::uint8_t* block_ = nullptr;
};

// One Argon2id derivation with the vault's parameters in `warm`: the floor
// of an unlock. libargon2's allocator callback has no user pointer, so the
// block reaches it through a thread-local slot.
thread_local std::uint8_t* t_warm = nullptr;

void derive_in_warm_memory(const WarmBlock& warm) {
  t_warm = warm.data();
  std::string salt(32, 's');
  std::string password(kPassword);
  std::uint8_t out[32];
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
  ctx.allocate_cbk = [](std::uint8_t** memory, std::size_t) {
    *memory = t_warm;
    return int{ARGON2_OK};
  };
  ctx.free_cbk = [](std::uint8_t*, std::size_t) {};
  if (argon2_ctx(&ctx, Argon2_id) != ARGON2_OK) throw std::runtime_error("argon2 failed");
  benchmark::DoNotOptimize(out);
}

double elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// While it lives, this process and the services it starts are pinned to the
// processor it runs on. This machine's processors are virtual: now and then
// one of them runs at half speed for a second or more while the other does
// not, so a figure and its floor compare only on the same processor at the
// same time.
class PinnedToOneCpu {
 public:
  PinnedToOneCpu() {
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  ~PinnedToOneCpu() { sched_setaffinity(0, sizeof before_, &before_); }
  PinnedToOneCpu(const PinnedToOneCpu&) = delete;
  PinnedToOneCpu& operator=(const PinnedToOneCpu&) = delete;

 private:
  cpu_set_t before_{};
};

// Free pages in the system's pool of huge pages, which the derivation takes
// its memory from when there are enough (vm.nr_hugepages; none by default).
double huge_page_pool_free() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    if (line.starts_with("HugePages_Free:")) return std::stod(line.substr(15));
  }
  return 0;
}

// Unlocks, each between two derivations in warm memory on the same
// processor. An unlock's ratio is its figure (the service's CPU time, or
// the clock) over the mean of its two neighbours'; the worst ratio is the
// one to hold against the goal.
class UnlockPairs {
 public:
  UnlockPairs() { time_warm(); }

  // With a pause, the unlock and the derivation after it each follow one.
  void unlock(e2e::Process& service, const std::string& request,
              std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    std::this_thread::sleep_for(pause);
    const double cpu_before = cpu_ms(service.pid());
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(call(service, request));
    unlock_wall_.push_back(elapsed_ms(start));
    unlock_cpu_.push_back(cpu_ms(service.pid()) - cpu_before);
    std::this_thread::sleep_for(pause);
    time_warm();
    ratio_cpu_.push_back(unlock_cpu_.back() / neighbours(warm_cpu_));
    ratio_wall_.push_back(unlock_wall_.back() / neighbours(warm_wall_));
  }

  void report(benchmark::State& state) const {
    state.counters["slowest_ms"] = percentile(unlock_wall_, 1);
    state.counters["service_cpu_ms"] = percentile(unlock_cpu_, 0.5);
    state.counters["slowest_service_cpu_ms"] = percentile(unlock_cpu_, 1);
    state.counters["warm_cpu_ms"] = percentile(warm_cpu_, 0.5);
    state.counters["ratio_median"] = percentile(ratio_cpu_, 0.5);
    state.counters["ratio_worst"] = percentile(ratio_cpu_, 1);
    state.counters["ratio_worst_wall"] = percentile(ratio_wall_, 1);
    state.counters["huge_page_pool_free"] = huge_page_pool_free();
  }

 private:
  void time_warm() {
    const double cpu_before = thread_cpu_ms();
    const auto start = std::chrono::steady_clock::now();
    derive_in_warm_memory(warm_);
    warm_wall_.push_back(elapsed_ms(start));
    warm_cpu_.push_back(thread_cpu_ms() - cpu_before);
  }
  static double neighbours(const std::vector<double>& warm) { return (warm.end()[-2] + warm.back()) / 2; }

  const PinnedToOneCpu pinned_;
  const WarmBlock warm_;
  std::vector<double> warm_cpu_, warm_wall_, unlock_cpu_, unlock_wall_, ratio_cpu_, ratio_wall_;
};

const Profile& profile_of(std::int64_t entries) { return entries == 0 ? empty_profile() : full_profile(); }

// Every unlock of one process, the first and the later ones, for an empty
// vault and one of 1,000 entries (whose listing the answer carries). The
// timed part includes the floor's derivations; read the counters.
void BM_VaultUnlockService(benchmark::State& state) {
  const std::filesystem::path dir = profile_of(state.range(0)).dir.path();
  UnlockPairs pairs;
  auto p = start_service(dir);
  const std::string request = unlock_request();
  for (auto _ : state) pairs.unlock(*p, request);
  stop_service(*p);
  pairs.report(state);
}
BENCHMARK(BM_VaultUnlockService)->Arg(0)->Arg(kEntries)->Unit(benchmark::kMillisecond)->Iterations(50)
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", slowest);

// The first unlock of a process that has just started, as after the browser
// starts: its code, heap and database pages are all cold.
void BM_VaultFirstUnlock(benchmark::State& state) {
  const std::filesystem::path dir = profile_of(state.range(0)).dir.path();
  UnlockPairs pairs;
  const std::string request = unlock_request();
  for (auto _ : state) {
    auto p = start_service(dir);
    pairs.unlock(*p, request);
    stop_service(*p);
  }
  pairs.report(state);
}
BENCHMARK(BM_VaultFirstUnlock)->Arg(0)->Arg(kEntries)->Unit(benchmark::kMillisecond)->Iterations(20)
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", slowest);

// An unlock after the process has been idle for a few seconds, as when a
// user comes back to it: each unlock and each floor derivation follows a
// pause.
void BM_VaultUnlockAfterIdle(benchmark::State& state) {
  const std::filesystem::path dir = profile_of(state.range(0)).dir.path();
  const auto idle = std::chrono::milliseconds(2500);
  UnlockPairs pairs;
  auto p = start_service(dir);
  const std::string request = unlock_request();
  for (auto _ : state) pairs.unlock(*p, request, idle);
  stop_service(*p);
  pairs.report(state);
}
BENCHMARK(BM_VaultUnlockAfterIdle)->Arg(0)->Arg(kEntries)->Unit(benchmark::kMillisecond)->Iterations(8)
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", slowest);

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
    ->ComputeStatistics("max", slowest);

// For reference: the floor alone.
void BM_Argon2RawWarmMemory(benchmark::State& state) {
  const WarmBlock warm;
  for (auto _ : state) derive_in_warm_memory(warm);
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
    auto db = storage::open_profile(full_profile().dir.path() / "orvanta.db");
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
  json["unreadable_entry_ids"] = rpc::Json::array();
  return rpc::response_line(3, Result<rpc::Json>(std::move(json))).value_or("");
}

void BM_VaultGetStateTreeWriter(benchmark::State& state) {
  auto db = storage::open_profile(full_profile().dir.path() / "orvanta.db");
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
  auto db = storage::open_profile(full_profile().dir.path() / "orvanta.db");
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

// The floor of vault_get_state through the pipe: one round trip of a ping
// through the running service, then selecting the same rows in list order
// and decrypting each with EVP alone (no decoding, no answer).
void BM_VaultGetStateFloor(benchmark::State& state) {
  auto p = start_service(full_profile().dir.path());
  auto db = storage::open_profile(full_profile().dir.path() / "orvanta.db");
  if (!db) return state.SkipWithError(db.error().c_str());
  auto salt = vault::read_vault_setting(*db, vault::kKdfSaltKey);
  auto key = vault::derive_vault_key(kPassword, salt && *salt ? **salt : "");
  if (!key) return state.SkipWithError(key.error().c_str());
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key->bytes().data(), nullptr);
  std::vector<unsigned char> out(4096);
  const std::string ping = R"({"id":5,"cmd":"ping"})";
  for (auto _ : state) {
    benchmark::DoNotOptimize(call(*p, ping));
    auto stmt = db->prepare("SELECT id, nonce, ciphertext FROM vault_entries ORDER BY updated_at DESC");
    while (stmt->step().value_or(false)) {
      const std::string_view nonce = stmt->blob_view(1);
      const std::string_view ciphertext = stmt->blob_view(2);
      const int body = static_cast<int>(ciphertext.size() - 16);
      if (out.size() < ciphertext.size()) out.resize(ciphertext.size());
      int n = 0;
      EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, reinterpret_cast<const unsigned char*>(nonce.data()));
      EVP_DecryptUpdate(ctx, out.data(), &n, reinterpret_cast<const unsigned char*>(ciphertext.data()), body);
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<char*>(ciphertext.data()) + body);
      if (EVP_DecryptFinal_ex(ctx, out.data() + n, &n) != 1) state.SkipWithError("tag mismatch");
    }
  }
  EVP_CIPHER_CTX_free(ctx);
  stop_service(*p);
}
BENCHMARK(BM_VaultGetStateFloor)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// Where the listing time goes: reading the rows in list order, and the
// vault's own decrypt-and-decode of every row without building the response.
void BM_ListingRowsOnly(benchmark::State& state) {
  auto db = storage::open_profile(full_profile().dir.path() / "orvanta.db");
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
  auto db = storage::open_profile(full_profile().dir.path() / "orvanta.db");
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
