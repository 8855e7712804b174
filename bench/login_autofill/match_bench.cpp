// vault_match_logins on a vault of 1,000 logins of about 600 bytes each, 30
// of them for the page's host, next to its floor: decrypting the same 1,000
// rows with one reused EVP context and nothing else. Matching must decrypt
// and decode every row (the host is inside the ciphertext), so the floor is
// the part no implementation can skip.
//
// Run with --benchmark_enable_random_interleaving=true and repetitions, so
// that the command and its floor alternate on the busy machine; compare the
// fastest repetitions (CPU time).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core.h"
#include "app/dispatch.h"
#include "bench_stats.h"
#include "login_autofill/matching.h"
#include "rpc/json.h"
#include "vault/entry_store.h"
#include "vault/key_derivation.h"
#include "vault/vault_settings.h"
#include "storage/migrations.h"

namespace {

using bench::fastest;

constexpr std::string_view kPassword = "Bench master pass 1";
constexpr int kEntries = 1000;
constexpr int kMatching = 30;  // every 33rd entry
constexpr std::string_view kHost = "shop.matched-example.com";

// A login as people store them: user name, password, a security answer,
// notes and one more address; about 600 bytes as stored JSON.
rpc::Value entry(int i) {
  const bool matching = i % 33 == 0 && i / 33 < kMatching;
  const std::string site = matching ? fmt::format("https://www.{}/account/login?next=%2F{}", kHost, i)
                                    : fmt::format("https://accounts.example-service-{}.com/signin/identifier", i);
  return rpc::Value{
      {"id", ""},
      {"title", fmt::format("Example Service account number {}", i)},
      {"site_url", site},
      {"fields",
       {{{"id", fmt::format("f_u{}", i)}, {"label", "Username"}, {"value", fmt::format("someone.{}@mail.example", i)},
         {"kind", "email"}},
        {{"id", fmt::format("f_p{}", i)}, {"label", "Password"}, {"value", fmt::format("q7#Lx9!vR2@mZ{}wT4$", i)},
         {"kind", "secret"}},
        {{"id", fmt::format("f_s{}", i)}, {"label", "Security answer"}, {"value", "the blue house on elm street"},
         {"kind", "text"}}}},
      {"notes", fmt::format("Recovery codes are in the safe. Changed on the {}th.", i % 28 + 1)},
      {"related_urls", {fmt::format("https://login.example-service-{}.net/", i)}},
      {"created_at", ""},
      {"updated_at", ""}};
}

// A profile whose unlocked vault holds the logins, kept for the whole run.
struct Profile {
  std::filesystem::path dir;
  std::unique_ptr<app::Core> core;
  std::size_t plaintext_bytes = 0;

  Profile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    auto opened = app::Core::open(dir);
    if (!opened) throw std::runtime_error(opened.error());
    core = std::move(*opened);
    if (!app::dispatch(*core, "vault_setup", rpc::Value{{"masterPassword", kPassword}})) {
      throw std::runtime_error("vault setup failed");
    }
    for (int i = 0; i < kEntries; ++i) {
      if (!app::dispatch(*core, "vault_save_entry", rpc::Value{{"entry", entry(i)}})) {
        throw std::runtime_error("save failed");
      }
    }
  }
  ~Profile() {
    core.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

Profile& profile() {
  static Profile p;
  return p;
}

void BM_MatchLoginsCommand(benchmark::State& state) {
  Profile& p = profile();
  const rpc::Value args{{"host", std::string(kHost)}};
  std::size_t matches = 0;
  for (auto _ : state) {
    auto result = app::dispatch(*p.core, "vault_match_logins", args);
    if (!result) return state.SkipWithError(result.error().c_str());
    matches = result->value().size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_MatchLoginsCommand)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

struct Row {
  std::string nonce, ciphertext;
};

struct Floor {
  vault::VaultKey key;
  std::vector<Row> rows;
};

Floor floor_data() {
  Profile& p = profile();
  auto db = storage::open_profile(p.dir / "orvanta.db");
  if (!db) throw std::runtime_error(db.error());
  auto salt = vault::read_vault_setting(*db, vault::kKdfSaltKey);
  auto key = vault::derive_vault_key(kPassword, salt && *salt ? **salt : "");
  if (!key) throw std::runtime_error(key.error());
  Floor floor{*key, {}};
  auto stmt = db->prepare("SELECT nonce, ciphertext FROM vault_entries");
  while (stmt && stmt->step().value_or(false)) floor.rows.push_back({stmt->blob(0), stmt->blob(1)});
  return floor;
}

// Decryption alone: one context, the key schedule set once, then IV, update,
// tag and final per row.
void BM_DecryptFloorEvp(benchmark::State& state) {
  const Floor floor = floor_data();
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, floor.key.bytes().data(), nullptr);
  std::vector<unsigned char> out(4096);
  std::size_t plain = 0;
  for (auto _ : state) {
    plain = 0;
    for (const Row& r : floor.rows) {
      const int body = static_cast<int>(r.ciphertext.size() - 16);
      int n = 0;
      EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, reinterpret_cast<const unsigned char*>(r.nonce.data()));
      EVP_DecryptUpdate(ctx, out.data(), &n, reinterpret_cast<const unsigned char*>(r.ciphertext.data()), body);
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<char*>(r.ciphertext.data() + body));
      if (EVP_DecryptFinal_ex(ctx, out.data() + n, &n) != 1) state.SkipWithError("tag mismatch");
      plain += static_cast<std::size_t>(body);
    }
  }
  EVP_CIPHER_CTX_free(ctx);
  state.counters["rows"] = static_cast<double>(floor.rows.size());
  state.counters["avg_plaintext_bytes"] = static_cast<double>(plain) / static_cast<double>(floor.rows.size());
}
BENCHMARK(BM_DecryptFloorEvp)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// Where the command's time goes: the vault's decrypt-and-decode of every row,
// and the matching on top of it, without dispatch and locks.
void BM_LoadAllEntries(benchmark::State& state) {
  const Floor floor = floor_data();
  auto db = storage::open_profile(profile().dir / "orvanta.db");
  if (!db) return state.SkipWithError(db.error().c_str());
  for (auto _ : state) {
    auto entries = vault::load_all_entries(*db, floor.key);
    if (!entries) return state.SkipWithError(entries.error().c_str());
    benchmark::DoNotOptimize(entries);
  }
}
BENCHMARK(BM_LoadAllEntries)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_MatchLoginsForHost(benchmark::State& state) {
  const Floor floor = floor_data();
  auto db = storage::open_profile(profile().dir / "orvanta.db");
  if (!db) return state.SkipWithError(db.error().c_str());
  for (auto _ : state) {
    auto matches = login_autofill::match_logins_for_host(*db, floor.key, kHost);
    if (!matches) return state.SkipWithError(matches.error().c_str());
    benchmark::DoNotOptimize(matches);
  }
}
BENCHMARK(BM_MatchLoginsForHost)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
