// A realistic tab session, run in one process through the command handlers
// and, for comparison, as the same SQL statements issued directly with the
// sqlite3 C API on a profile file with the same connection settings (the
// floor). Session: 500 new tabs across 5 workspaces, 200 activations,
// 50 reorders of a workspace's 100 tabs, 100 workspace listings.
//
// Usage: workspace_bench [rounds [parent-dir]]
//   rounds      default 3; the median round of each phase is shown
//   parent-dir  where the profiles are made; default the temporary directory
//
// Every write commits on its own with a full sync of the write-ahead log, as
// in the service, so on a disk the wall time is dominated by the syncs. On a
// memory file system (for example /dev/shm) syncs are nearly free and the
// comparison shows the cost of the service's own layers.
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/core.h"
#include "app/dispatch.h"
#include "base/time.h"
#include "base/uuid.h"
#include "data/workspaces.h"
#include "rpc/json.h"
#include "storage/database.h"
#include "storage/migrations.h"

namespace {

// make_profile creates only kWorkspaces - 1 workspaces, but every phase indexes its result with i
// % kWorkspaces, so the listing it returns must hold at least kWorkspaces ids.
constexpr int kWorkspaces = 5;
// With 5 workspaces, tab i goes to workspace i % 5, so tabs 0, 5, 10, …, 495 (100 of them) land in
// the first workspace; the reorder phase reorders exactly those.
constexpr int kTabs = 500;
// Tab (i * 13) % kTabs is activated; 13 shares no factor with 500, so the 200 activations touch
// 200 distinct tabs.
constexpr int kActivations = 200;
constexpr int kReorders = 50;
constexpr int kListings = 100;

// Any failed step ends the whole run with status 1, so no table is printed from a partial session.
[[noreturn]] void die(const std::string& what) {
  fmt::print(stderr, "workspace_bench: {}\n", what);
  std::exit(1);
}

class TempDir {
 public:
  explicit TempDir(const std::filesystem::path& parent) {
    // mkdtemp replaces the trailing XXXXXX in place, which is why it is given the string's own
    // mutable buffer.
    std::string pattern = (parent / "orvanta-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) die("cannot make a directory under " + parent.string());
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing; a directory that cannot be
    // removed is left behind silently.
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Wall and CPU time of one phase, summed over its calls.
struct Cost {
  // Both fields are totals over all calls of a phase; main divides them by the phase's entry in
  // kCalls to print per-call figures.
  double wall_us = 0;
  double cpu_us = 0;
};

// Process CPU time counts every thread of the process, so work SQLite does on this thread is
// included on both sides.
double cpu_now_us() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Runs `body` once and returns what it cost.
Cost measure(const std::function<void()>& body) {
  // The steady clock is monotonic, so wall times cannot go negative if the system clock is
  // adjusted mid-phase.
  const auto wall0 = std::chrono::steady_clock::now();
  const double cpu0 = cpu_now_us();
  body();
  return Cost{std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall0).count(),
              cpu_now_us() - cpu0};
}

// The four phases of the session, in order.
enum Phase { kUpsertNew, kActivate, kReorder, kList, kPhaseCount };
// Indexed by Phase, so the order here must match the enum.
constexpr std::array<const char*, kPhaseCount> kPhaseNames{"upsert_tab (new)", "upsert_tab (activate)",
                                                           "reorder_tabs (100 ids)", "list_workspaces"};
// Divisors for the per-call figures: a reorder counts as one call even though it moves 100 tabs.
constexpr std::array<int, kPhaseCount> kCalls{kTabs, kActivations, kReorders, kListings};
using Round = std::array<Cost, kPhaseCount>;

// The host cycles over 37 values: tab 40 gets site-3 and articles/40; activations pass tab + 1000,
// so tab 13 is updated to site-14 and articles/1013.
std::string url_of(int i) { return fmt::format("https://site-{}.example.org/articles/{}?ref=home", i % 37, i); }
std::string title_of(int i) { return fmt::format("Article number {} - Example site", i); }

// A profile with kWorkspaces workspaces in window "main"; their ids.
std::vector<std::string> make_profile(const std::filesystem::path& file) {
  // The connection opened here belongs to db and is destroyed on return, before the service or the
  // floor opens the same file.
  auto db = storage::open_profile(file);
  if (!db) die(db.error());
  for (int i = 1; i < kWorkspaces; ++i) {
    if (auto ws = data::create_workspace(*db, fmt::format("Workspace {}", i), "main"); !ws) die(ws.error());
  }
  // The ids come back in the listing's order, and workspaces[0] is whichever workspace lists
  // first.
  auto list = data::list_workspaces(*db, "main");
  if (!list) die(list.error());
  std::vector<std::string> ids;
  for (const auto& w : *list) ids.push_back(w.id);
  return ids;
}

// The tab order of reorder number `r`: the workspace's tabs rotated by r.
std::vector<std::string> rotated(const std::vector<std::string>& ids, int r) {
  std::vector<std::string> out(ids);
  // Rotates left by (r * 7) % size: with 100 tabs, r = 1 puts the 8th tab first and r = 50 shifts
  // by 50. For r from 1 to 50 no shift is 0 and no two are equal, so every reorder is a new order.
  std::rotate(out.begin(), out.begin() + (r * 7) % static_cast<int>(out.size()), out.end());
  return out;
}

// ---- Through the command handlers ----------------------------------------

Round run_service(const std::filesystem::path& dir) {
  // The profile is written as orvanta.db inside dir before Core::open is given the directory.
  const auto workspaces = make_profile(dir / "orvanta.db");
  auto core = app::Core::open(dir);
  if (!core) die(core.error());
  // Every call must succeed; an error stops the bench, so a failing command cannot make a phase
  // look fast.
  const auto call = [&](std::string_view cmd, const rpc::Value& args) {
    auto result = app::dispatch(**core, cmd, args);
    if (!result) die(fmt::format("{}: {}", cmd, result.error()));
    return result->value();
  };

  Round round;
  // Requests are built before each measure so that building the JSON values stays out of the timed
  // region.
  std::vector<rpc::Value> requests;
  for (int i = 0; i < kTabs; ++i) {
    requests.push_back(rpc::Value{{"workspaceId", workspaces[static_cast<std::size_t>(i % kWorkspaces)]},
                                  {"url", url_of(i)},
                                  {"title", title_of(i)},
                                  {"active", false}});
  }
  std::vector<std::string> tab_ids;
  std::vector<std::string> first_workspace_tabs;
  round[kUpsertNew] = measure([&] {
    for (int i = 0; i < kTabs; ++i) {
      // Ids are collected in call order, so tab_ids[i] is the tab created in workspace i %
      // kWorkspaces.
      tab_ids.push_back(call("upsert_tab", requests[static_cast<std::size_t>(i)])["id"].get<std::string>());
    }
  });
  // Every fifth id from 0 is a tab of workspaces[0], giving its 100 tabs in creation order.
  for (int i = 0; i < kTabs; i += kWorkspaces) first_workspace_tabs.push_back(tab_ids[static_cast<std::size_t>(i)]);

  requests.clear();
  for (int i = 0; i < kActivations; ++i) {
    const int tab = (i * 13) % kTabs;
    // The workspace is tab % kWorkspaces, the one the tab was created in.
    requests.push_back(rpc::Value{{"workspaceId", workspaces[static_cast<std::size_t>(tab % kWorkspaces)]},
                                  {"id", tab_ids[static_cast<std::size_t>(tab)]},
                                  {"url", url_of(tab + 1000)},
                                  {"title", title_of(tab + 1000)},
                                  {"active", true}});
  }
  round[kActivate] = measure([&] {
    for (const auto& r : requests) call("upsert_tab", r);
  });

  requests.clear();
  for (int r = 0; r < kReorders; ++r) {
    // Each request carries all 100 ids of the first workspace in a new rotation.
    requests.push_back(rpc::Value{{"workspaceId", workspaces[0]}, {"tabIds", rotated(first_workspace_tabs, r + 1)}});
  }
  round[kReorder] = measure([&] {
    for (const auto& r : requests) call("reorder_tabs", r);
  });

  const rpc::Value list_args{{"windowId", "main"}};
  round[kList] = measure([&] {
    for (int i = 0; i < kListings; ++i) call("list_workspaces", list_args);
  });
  return round;
}

// ---- The same statements on the raw C API ---------------------------------

struct StmtFinalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;
struct DbClose {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

class Floor {
 public:
  explicit Floor(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    // NOMUTEX turns off the connection's own mutex; the connection is only used from one thread.
    const int rc = sqlite3_open_v2(file.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) die("open floor database");
    sqlite3_extended_result_codes(raw, 1);
    // A lock held elsewhere is waited on for up to 5000 ms instead of failing at once with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(raw, 5000);
    // WAL with synchronous FULL syncs the log on every commit, matching the connection settings
    // described above.
    exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;");
  }

  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    // A length of -1 reads the SQL up to its terminating NUL; the PERSISTENT hint fits statements
    // that are reused hundreds of times.
    if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
      die(sqlite3_errmsg(db_.get()));
    }
    // stmts_ owns the statement; callers keep only the raw pointer.
    stmts_.emplace_back(s);
    return s;
  }

  // Steps `s` to the end, reading every column of every row, then resets it.
  void run(sqlite3_stmt* s) {
    for (;;) {
      const int rc = sqlite3_step(s);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) die(sqlite3_errmsg(db_.get()));
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        // sink_ gives the column reads a use, so fetching every value stays part of the measured
        // work.
        sink_ += static_cast<std::size_t>(sqlite3_column_bytes(s, c));
        if (sqlite3_column_type(s, c) == SQLITE_TEXT) sink_ += sqlite3_column_text(s, c)[0];
      }
    }
    // Resetting and clearing bindings after each use lets the next call bind fresh values with
    // nothing left from the previous one.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }

  // Rows changed by the most recent INSERT, UPDATE or DELETE on this connection.
  std::int64_t changes() const { return sqlite3_changes64(db_.get()); }

  // Reads the first column of the first row and resets, dropping any further rows; a statement
  // that yields no row ends the bench.
  std::int64_t single_integer(sqlite3_stmt* s) {
    if (sqlite3_step(s) != SQLITE_ROW) die(sqlite3_errmsg(db_.get()));
    const std::int64_t v = sqlite3_column_int64(s, 0);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return v;
  }

  void exec(const char* sql) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) die(sqlite3_errmsg(db_.get()));
  }

 private:
  // Declared before stmts_, so it is destroyed after it: every statement is finalised before the
  // connection is closed.
  std::unique_ptr<sqlite3, DbClose> db_;
  std::vector<Stmt> stmts_;
  std::size_t sink_ = 0;
};

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the bound string may change or die before the
// statement runs.
void bind_text(sqlite3_stmt* s, int i, const std::string& text) {
  sqlite3_bind_text64(s, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

Round run_floor(const std::filesystem::path& dir) {
  const auto workspaces = make_profile(dir / "orvanta.db");
  Floor db(dir / "orvanta.db");
  // Every statement runs outside any explicit transaction, so each write below commits on its own.
  sqlite3_stmt* find_tab = db.prepare("SELECT workspace_id FROM tabs WHERE id = ?1");
  // An empty workspace yields -1 + 1 = 0; one holding positions 0 to 3 yields 4.
  sqlite3_stmt* next_pos = db.prepare("SELECT COALESCE(MAX(sort_order), -1) + 1 FROM tabs WHERE workspace_id = ?1");
  sqlite3_stmt* insert = db.prepare(
      "INSERT INTO tabs (id, workspace_id, url, title, sort_order, active, created_at, updated_at)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  sqlite3_stmt* deactivate = db.prepare("UPDATE tabs SET active = 0 WHERE workspace_id = ?1");
  sqlite3_stmt* update = db.prepare("UPDATE tabs SET url = ?2, title = ?3, active = ?4, updated_at = ?5 WHERE id = ?1");
  sqlite3_stmt* reorder =
      db.prepare("UPDATE tabs SET sort_order = ?1, updated_at = ?2 WHERE id = ?3 AND workspace_id = ?4");
  // tab_count leaves out tabs whose trimmed URL is empty or only a scheme.
  sqlite3_stmt* list = db.prepare(
      "SELECT w.id, w.name, w.sort_order, w.created_at,"
      " (SELECT COUNT(*) FROM tabs t WHERE t.workspace_id = w.id"
      " AND trim(t.url) NOT IN ('', 'https://', 'http://', 'https:/', 'http:/')) AS tab_count"
      " FROM workspaces w WHERE w.window_id = ?1 ORDER BY w.sort_order, w.created_at");
  // One timestamp serves every row, so formatting the time stays outside the timed loops.
  const std::string now = base::now_rfc3339();

  Round round;
  std::vector<std::string> tab_ids;
  std::vector<std::string> urls;
  std::vector<std::string> titles;
  for (int i = 0; i < kTabs; ++i) {
    // Ids are made before timing here, while on the service side they are returned by the timed
    // upsert calls.
    tab_ids.push_back(base::new_uuid_v4());
    urls.push_back(url_of(i));
    titles.push_back(title_of(i));
  }
  round[kUpsertNew] = measure([&] {
    for (int i = 0; i < kTabs; ++i) {
      const auto n = static_cast<std::size_t>(i);
      const std::string& ws = workspaces[n % kWorkspaces];
      bind_text(find_tab, 1, tab_ids[n]);
      db.run(find_tab);
      bind_text(next_pos, 1, ws);
      // The next free position in the tab's workspace becomes its sort_order in the insert.
      const std::int64_t pos = db.single_integer(next_pos);
      bind_text(insert, 1, tab_ids[n]);
      bind_text(insert, 2, ws);
      bind_text(insert, 3, urls[n]);
      bind_text(insert, 4, titles[n]);
      sqlite3_bind_int64(insert, 5, pos);
      sqlite3_bind_int64(insert, 6, 0);
      bind_text(insert, 7, now);
      bind_text(insert, 8, now);
      db.run(insert);
    }
  });

  urls.clear();
  titles.clear();
  for (int i = 0; i < kActivations; ++i) {
    const int tab = (i * 13) % kTabs;
    urls.push_back(url_of(tab + 1000));
    titles.push_back(title_of(tab + 1000));
  }
  // Each activation issues a lookup, then deactivates every tab of the workspace and updates the
  // chosen one, each write committing separately.
  round[kActivate] = measure([&] {
    for (int i = 0; i < kActivations; ++i) {
      const auto n = static_cast<std::size_t>(i);
      // The same tab sequence as the service's activations, so both sides touch the same rows.
      const auto tab = static_cast<std::size_t>((i * 13) % kTabs);
      bind_text(find_tab, 1, tab_ids[tab]);
      db.run(find_tab);
      bind_text(deactivate, 1, workspaces[tab % kWorkspaces]);
      db.run(deactivate);
      bind_text(update, 1, tab_ids[tab]);
      bind_text(update, 2, urls[n]);
      bind_text(update, 3, titles[n]);
      sqlite3_bind_int64(update, 4, 1);
      bind_text(update, 5, now);
      db.run(update);
    }
  });

  std::vector<std::string> first_workspace_tabs;
  for (int i = 0; i < kTabs; i += kWorkspaces) first_workspace_tabs.push_back(tab_ids[static_cast<std::size_t>(i)]);
  std::vector<std::vector<std::string>> orders;
  for (int r = 0; r < kReorders; ++r) orders.push_back(rotated(first_workspace_tabs, r + 1));
  round[kReorder] = measure([&] {
    for (const auto& order : orders) {
      // One UPDATE per position: 100 separate commits per reorder.
      for (std::size_t i = 0; i < order.size(); ++i) {
        sqlite3_bind_int64(reorder, 1, static_cast<std::int64_t>(i));
        bind_text(reorder, 2, now);
        bind_text(reorder, 3, order[i]);
        bind_text(reorder, 4, workspaces[0]);
        db.run(reorder);
        // Both the id and the workspace must match, so a tab of another workspace counts as not
        // found.
        if (db.changes() == 0) die("reorder: tab not found");
      }
    }
  });

  const std::string main_window = "main";
  round[kList] = measure([&] {
    for (int i = 0; i < kListings; ++i) {
      bind_text(list, 1, main_window);
      db.run(list);
    }
  });
  return round;
}

// The median round of each phase, by wall time.
Cost median(std::vector<Round>& rounds, int phase) {
  std::vector<Cost> costs;
  for (const Round& r : rounds) costs.push_back(r[static_cast<std::size_t>(phase)]);
  std::sort(costs.begin(), costs.end(), [](const Cost& a, const Cost& b) { return a.wall_us < b.wall_us; });
  return costs[costs.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, and max lifts that and any negative count to 1.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::filesystem::path parent =
      argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path();
  std::vector<Round> service;
  std::vector<Round> floor;
  // Rounds alternate which side goes first, so that neither always meets the
  // disk right after the other's clean-up.
  const auto run_side = [&](bool floor_side) {
    // Each side of each round gets a fresh directory, removed when the lambda returns, so no run
    // starts from another's profile.
    TempDir dir(parent);
    if (floor_side) {
      floor.push_back(run_floor(dir.path()));
    } else {
      service.push_back(run_service(dir.path()));
    }
  };
  for (int r = 0; r < rounds; ++r) {
    // Round 0 runs the service first, round 1 the floor first, and so on.
    run_side(r % 2 == 1);
    run_side(r % 2 == 0);
  }
  fmt::print("tab session in {}, median of {} rounds; per call, wall (cpu) in microseconds\n", parent.string(),
             rounds);
  fmt::print("{:<24} {:>6} {:>20} {:>20} {:>12} {:>12}\n", "command", "calls", "service", "sqlite3 floor",
             "wall ratio", "cpu ratio");
  for (int p = 0; p < kPhaseCount; ++p) {
    const Cost s = median(service, p);
    const Cost f = median(floor, p);
    const double n = kCalls[static_cast<std::size_t>(p)];
    // A ratio above 1 means the service took longer than the floor for that phase.
    fmt::print("{:<24} {:>6} {:>11.1f} ({:>6.1f}) {:>11.1f} ({:>6.1f}) {:>12.2f} {:>12.2f}\n",
               kPhaseNames[static_cast<std::size_t>(p)], kCalls[static_cast<std::size_t>(p)], s.wall_us / n,
               s.cpu_us / n, f.wall_us / n, f.cpu_us / n, s.wall_us / f.wall_us, s.cpu_us / f.cpu_us);
  }
  return 0;
}
