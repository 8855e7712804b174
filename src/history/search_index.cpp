#include "history/search_index.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>

namespace history {
namespace {

struct IndexedTable {
  std::string_view table;
  std::string_view index;
  std::string_view order;  // the column newest-first order is by
  std::int64_t limit;
  // From this many index candidates on, the plain scan is cheaper: walking
  // the index on `order` it stops after `limit` matches, which come the
  // sooner the more rows match, while the narrowed query fetches every
  // candidate (about 4 us each on a 100,000-row profile against 0.25 us per
  // row walked). Both cost about 2 ms at 500 of 100,000 history rows and at
  // 100 of 5,000 bookmarks.
  std::int64_t plain_from;
};

constexpr IndexedTable kHistory{"browsing_history", "history_search", "visited_at", 40, 500};
constexpr IndexedTable kBookmarks{"bookmarks", "bookmark_search", "created_at", 20, 100};

// The bookmarks table has no index on its creation time; without one every
// query, however many rows match, reads and sorts the whole table.
constexpr std::string_view kBookmarkTimeIndex = "bookmark_search_created_at";

const IndexedTable& table_of(Source source) { return source == Source::kHistory ? kHistory : kBookmarks; }

// Trigger names end in these; together with the table name they make the
// set ensure_search_index looks for.
constexpr std::array<std::string_view, 3> kTriggerSuffixes{"_insert", "_delete", "_update"};

std::string create_script(const IndexedTable& t) {
  std::string extra;
  if (&t == &kBookmarks) extra = fmt::format("CREATE INDEX {} ON bookmarks(created_at DESC);\n", kBookmarkTimeIndex);
  return extra + fmt::format(
      "CREATE VIRTUAL TABLE {1} USING fts5(url, title, content='{0}', tokenize='trigram');\n"
      "CREATE TRIGGER {1}_insert AFTER INSERT ON {0} BEGIN\n"
      "  INSERT INTO {1}(rowid, url, title) VALUES (new.rowid, new.url, new.title);\n"
      "END;\n"
      "CREATE TRIGGER {1}_delete AFTER DELETE ON {0} BEGIN\n"
      "  INSERT INTO {1}({1}, rowid, url, title) VALUES ('delete', old.rowid, old.url, old.title);\n"
      "END;\n"
      "CREATE TRIGGER {1}_update AFTER UPDATE OF url, title ON {0} BEGIN\n"
      "  INSERT INTO {1}({1}, rowid, url, title) VALUES ('delete', old.rowid, old.url, old.title);\n"
      "  INSERT INTO {1}(rowid, url, title) VALUES (new.rowid, new.url, new.title);\n"
      "END;\n"
      "INSERT INTO {1}({1}) VALUES ('rebuild');\n",
      t.table, t.index);
}

std::string drop_script(const IndexedTable& t) {
  std::string script;
  for (std::string_view suffix : kTriggerSuffixes) script += fmt::format("DROP TRIGGER IF EXISTS {}{};\n", t.index, suffix);
  script += fmt::format("DROP TABLE IF EXISTS {};\n", t.index);
  if (&t == &kBookmarks) script += fmt::format("DROP INDEX IF EXISTS {};\n", kBookmarkTimeIndex);
  return script;
}

constexpr std::int64_t kObjectCount = 2 * (1 + kTriggerSuffixes.size()) + 1;

Result<bool> index_complete(storage::Database& db) {
  auto stmt = db.prepare(
      "SELECT count(*) FROM sqlite_master WHERE name IN ('history_search', 'history_search_insert', "
      "'history_search_delete', 'history_search_update', 'bookmark_search', 'bookmark_search_insert', "
      "'bookmark_search_delete', 'bookmark_search_update', 'bookmark_search_created_at')");
  if (!stmt) return fail(std::move(stmt).error());
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  return *row && stmt->integer(0) == kObjectCount;
}

// The typed text as one FTS5 phrase: trigram phrases match substrings.
std::string phrase_of(std::string_view query) {
  std::string phrase = "\"";
  for (char c : query) {
    if (c == '"') phrase += '"';
    phrase += c;
  }
  phrase += '"';
  return phrase;
}

// Trigram phrases need three characters; SQLite's LIKE ends a pattern at NUL.
bool index_applies(std::string_view query) {
  if (query.find('\0') != std::string_view::npos) return false;
  std::size_t chars = 0;
  for (char c : query) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return chars >= 3;
}

std::string plain_sql(const IndexedTable& t) {
  return fmt::format(
      "SELECT url, title FROM {0} WHERE url LIKE ?1 ESCAPE '\\' OR title LIKE ?1 ESCAPE '\\' "
      "ORDER BY {1} DESC, rowid LIMIT {2}",
      t.table, t.order, t.limit);
}

std::string narrowed_sql(const IndexedTable& t) {
  return fmt::format(
      "SELECT url, title FROM {0} WHERE rowid IN (SELECT rowid FROM {3} WHERE {3} MATCH ?2) "
      "AND (url LIKE ?1 ESCAPE '\\' OR title LIKE ?1 ESCAPE '\\') "
      "ORDER BY {1} DESC, rowid LIMIT {2}",
      t.table, t.order, t.limit, t.index);
}

Result<std::vector<SourceRow>> collect(storage::Statement& stmt) {
  std::vector<SourceRow> rows;
  for (;;) {
    auto row = stmt.step();
    if (!row) return fail(std::move(row).error());
    if (!*row) return rows;
    rows.push_back({stmt.text(0), stmt.text(1)});
  }
}

Result<std::vector<SourceRow>> run_plain(storage::Database& db, const IndexedTable& t, std::string_view query) {
  static const std::string kHistorySql = plain_sql(kHistory);
  static const std::string kBookmarkSql = plain_sql(kBookmarks);
  auto stmt = db.prepare(&t == &kHistory ? kHistorySql : kBookmarkSql);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(like_pattern(query)));
  return collect(*stmt);
}

// Whether the index yields at least `t.plain_from` candidates for `query`;
// counting stops there.
Result<bool> has_many_candidates(storage::Database& db, const IndexedTable& t, std::string_view query) {
  static const std::string kHistorySql =
      fmt::format("SELECT count(*) FROM (SELECT rowid FROM {0} WHERE {0} MATCH ?1 LIMIT ?2)", kHistory.index);
  static const std::string kBookmarkSql =
      fmt::format("SELECT count(*) FROM (SELECT rowid FROM {0} WHERE {0} MATCH ?1 LIMIT ?2)", kBookmarks.index);
  auto stmt = db.prepare(&t == &kHistory ? kHistorySql : kBookmarkSql);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(phrase_of(query))).bind(2, t.plain_from);
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  return *row && stmt->integer(0) >= t.plain_from;
}

Result<std::vector<SourceRow>> run_narrowed(storage::Database& db, const IndexedTable& t,
                                            std::string_view query) {
  static const std::string kHistorySql = narrowed_sql(kHistory);
  static const std::string kBookmarkSql = narrowed_sql(kBookmarks);
  auto stmt = db.prepare(&t == &kHistory ? kHistorySql : kBookmarkSql);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(like_pattern(query))).bind(2, std::string_view(phrase_of(query)));
  return collect(*stmt);
}

}  // namespace

Result<void> ensure_search_index(storage::Database& db) {
  auto complete = index_complete(db);
  if (!complete) return fail(std::move(complete).error());
  if (*complete) return {};
  const std::string script = "BEGIN IMMEDIATE;\n" + drop_script(kHistory) + drop_script(kBookmarks) +
                             create_script(kHistory) + create_script(kBookmarks) + "COMMIT;\n";
  if (auto ok = db.exec(script); !ok) {
    (void)db.exec("ROLLBACK;");
    return ok;
  }
  return {};
}

std::string like_pattern(std::string_view query) {
  std::string pattern = "%";
  for (char c : query) {
    if (c == '\\' || c == '%' || c == '_') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  return pattern;
}

Result<std::vector<SourceRow>> find_matching_rows(storage::Database& db, Source source, std::string_view query,
                                                  SearchPlan plan) {
  const IndexedTable& t = table_of(source);
  if (plan == SearchPlan::kPlainScan) return run_plain(db, t, query);
  // Without the indexes (a read-only or busy profile) the plain scan still
  // gives the answer, only slower.
  if (!ensure_search_index(db) || !index_applies(query)) return run_plain(db, t, query);
  auto many = has_many_candidates(db, t, query);
  if (!many) return fail(std::move(many).error());
  return *many ? run_plain(db, t, query) : run_narrowed(db, t, query);
}

}  // namespace history
