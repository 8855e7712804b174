#include "history/search_index.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/text.h"
#include "storage/query.h"

namespace history {
namespace {

struct IndexedTable {
  std::string_view table;
  std::string_view index;  // the FTS5 table in the profile
  std::string_view terms;  // its term list, an fts5vocab table in the temp schema
  std::string_view order;  // the column newest-first order is by
  std::int64_t limit;
};

constexpr IndexedTable kHistory{"browsing_history", "history_text", "history_text_terms", "visited_at", 40};
constexpr IndexedTable kBookmarks{"bookmarks", "bookmark_text", "bookmark_text_terms", "created_at", 20};

// Candidates (rows holding the query's trigrams, or index entries beginning
// with a short text) cost about ten times more to fetch than a row costs to
// walk newest first, the plain statement's way. When C of N rows are
// candidates and the matches are spread over time, the walk meets `limit`
// of them after about limit * N / C rows, so fetching is cheaper while
// C < sqrt(limit * N / 10), about 2 * sqrt(N); both then cost about as much
// as walking 20 * sqrt(N) rows (20,000 rows of 1,000,000).
std::int64_t fetch_below(std::int64_t rows) {
  return std::max<std::int64_t>(200, static_cast<std::int64_t>(2 * std::sqrt(static_cast<double>(rows))));
}

// With more candidates the walk goes first, over as many rows as fetching
// that many candidates would cost: matches crowded into old rows, or
// candidates that hold the trigrams but not the text, are then fetched.
constexpr std::int64_t kWalkPerFetch = 10;

// With fewer than this many times `few` candidates, the walk reads only the
// candidates' rows: it steps through the time index, where passing a row
// costs a third to a half of reading it, and the candidates are listed once,
// at a cost that grows with their number. With more, matches are dense and
// the plain walk meets enough of them within its first rows.
constexpr std::int64_t kCandidateWalkBelow = 2;

const IndexedTable& table_of(Source source) { return source == Source::kHistory ? kHistory : kBookmarks; }

// Queries longer than this many characters are never given to the plain
// statement, whose cost grows with the pattern times every row walked.
constexpr std::size_t kLongQueryChars = 256;
// At most this many of a query's trigrams narrow the candidates; any subset
// of them keeps every match.
constexpr std::size_t kMaxTrigrams = 16;

// The byte offset of each character of valid UTF-8 `text`, and its end.
std::vector<std::size_t> char_starts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

// The index cannot serve texts holding the character appended to every
// indexed value, nor NUL, at which both SQLite's LIKE and the tokenizer stop.
bool index_applies(std::string_view query) {
  return query.find('\0') == std::string_view::npos && query.find('\x01') == std::string_view::npos;
}

// Up to kMaxTrigrams trigrams of the query, spread over it, each an FTS5
// string; all of them must be present in a matching row.
std::string trigram_expression(std::string_view query, const std::vector<std::size_t>& starts) {
  const std::size_t count = starts.size() - 3;  // trigrams in the query
  const std::size_t used = std::min(count, kMaxTrigrams);
  std::string expr;
  std::size_t last = count;
  for (std::size_t k = 0; k < used; ++k) {
    const std::size_t i = used == 1 ? 0 : k * (count - 1) / (used - 1);
    if (i == last) continue;
    last = i;
    if (!expr.empty()) expr += " AND ";
    expr += '"';
    for (char c : query.substr(starts[i], starts[i + 3] - starts[i])) {
      if (c == '"') expr += '"';
      expr += c;
    }
    expr += '"';
  }
  return expr;
}

// The index term prefixes a one- or two-character text can appear under.
std::vector<std::string> term_prefixes(std::string_view query) {
  std::vector<std::string> prefixes{""};
  std::int32_t i = 0;
  const auto length = static_cast<std::int32_t>(query.size());
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(query.data(), i, length, c);
    std::vector<std::string> next;
    for (const std::string& p : prefixes) {
      for (char32_t f : folded_forms(static_cast<char32_t>(c))) {
        std::string q = p;
        base::append_utf8(q, f);
        next.push_back(std::move(q));
      }
    }
    prefixes = std::move(next);
  }
  return prefixes;
}

std::string plain_sql(const IndexedTable& t) {
  return fmt::format(
      "SELECT url, title FROM {0} WHERE url LIKE ?1 ESCAPE '\\' OR title LIKE ?1 ESCAPE '\\' "
      "ORDER BY {1} DESC, rowid LIMIT {2}",
      t.table, t.order, t.limit);
}

// ?1 the LIKE pattern, ?2 the trigram expression, ?3 the query's length in
// characters: a text with fewer characters cannot hold it, and is rejected
// before LIKE sees the pattern.
std::string narrowed_sql(const IndexedTable& t) {
  return fmt::format(
      "SELECT url, title FROM {0} WHERE rowid IN (SELECT rowid FROM {3} WHERE {3} MATCH ?2) "
      "AND ((length(url) >= ?3 AND url LIKE ?1 ESCAPE '\\') OR (length(title) >= ?3 AND title LIKE ?1 ESCAPE '\\')) "
      "ORDER BY {1} DESC, rowid LIMIT {2}",
      t.table, t.order, t.limit, t.index);
}

// The position of the ?1-th newest row (counting from 0), in the plain
// statement's order.
std::string walk_end_sql(const IndexedTable& t) {
  return fmt::format("SELECT {1}, rowid FROM {0} ORDER BY {1} DESC, rowid LIMIT 1 OFFSET ?1", t.table, t.order);
}

// The plain statement over the rows up to the position ?2, ?3: the range
// keeps the walk on the index in the plain statement's order, so it still
// stops at the `limit`-th match. With `candidates`, only the rows listed in
// the JSON array ?4 are read ("+" keeps the walk on the time index).
std::string walk_sql(const IndexedTable& t, bool candidates) {
  return fmt::format(
      "SELECT url, title FROM {0} WHERE {1} >= ?2 AND NOT ({1} = ?2 AND rowid > ?3) {3}"
      "AND (url LIKE ?1 ESCAPE '\\' OR title LIKE ?1 ESCAPE '\\') ORDER BY {1} DESC, rowid LIMIT {2}",
      t.table, t.order, t.limit, candidates ? "AND +rowid IN (SELECT value FROM json_each(?4)) " : "");
}

// Rowids only grow (unless rows are inserted with chosen ones), so the
// largest is a cheap estimate of the table's size.
std::string size_sql(const IndexedTable& t) { return fmt::format("SELECT max(rowid) FROM {}", t.table); }

std::string matching_sql(const IndexedTable& t) {
  return fmt::format("SELECT rowid FROM {0} WHERE {0} MATCH ?1 LIMIT ?2", t.index);
}

std::string create_terms_sql(const IndexedTable& t) {
  return fmt::format("CREATE VIRTUAL TABLE IF NOT EXISTS temp.{} USING fts5vocab(main, {}, 'instance')", t.terms,
                     t.index);
}

std::string term_rows_sql(const IndexedTable& t) {
  return fmt::format("SELECT doc FROM temp.{} WHERE term >= ?1 AND term < ?2 LIMIT ?3", t.terms);
}

// ?1 the LIKE pattern, ?2 the candidate rowids as a JSON array.
std::string candidates_sql(const IndexedTable& t) {
  return fmt::format(
      "SELECT url, title FROM {0} WHERE rowid IN (SELECT value FROM json_each(?2)) "
      "AND (url LIKE ?1 ESCAPE '\\' OR title LIKE ?1 ESCAPE '\\') "
      "ORDER BY {1} DESC, rowid LIMIT {2}",
      t.table, t.order, t.limit);
}

// The statement texts of both tables, made once.
struct Statements {
  std::string plain, walk_end, walk, walk_candidates, size, narrowed, matching, create_terms, term_rows, candidates;
  explicit Statements(const IndexedTable& t)
      : plain(plain_sql(t)),
        walk_end(walk_end_sql(t)),
        walk(walk_sql(t, false)),
        walk_candidates(walk_sql(t, true)),
        size(size_sql(t)),
        narrowed(narrowed_sql(t)),
        matching(matching_sql(t)),
        create_terms(create_terms_sql(t)),
        term_rows(term_rows_sql(t)),
        candidates(candidates_sql(t)) {}
};

const Statements& statements_of(const IndexedTable& t) {
  static const Statements kHistoryStatements(kHistory);
  static const Statements kBookmarkStatements(kBookmarks);
  return &t == &kHistory ? kHistoryStatements : kBookmarkStatements;
}

Result<std::vector<SourceRow>> collect(storage::Statement& stmt) {
  std::vector<SourceRow> found;
  auto rows = stmt.rows();
  for (const storage::Statement& row : rows) found.push_back({row.text(0), row.text(1)});
  if (auto ok = rows.status(); !ok) return fail(std::move(ok).error());
  return found;
}

Result<std::vector<SourceRow>> run_plain(storage::Database& db, const IndexedTable& t, std::string_view query) {
  auto stmt = db.prepare(statements_of(t).plain);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(like_pattern(query)));
  return collect(*stmt);
}

Result<std::int64_t> estimated_rows(storage::Database& db, const IndexedTable& t) {
  auto stmt = db.prepare(statements_of(t).size);
  if (!stmt) return fail(std::move(stmt).error());
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  return *row ? stmt->integer(0) : 0;
}

// The answer when the newest `rows` rows hold `t.limit` matches (then they
// are the first matches of the plain statement too), else nothing. With
// `candidates` (a JSON array of rowids), only their rows are read.
Result<std::optional<std::vector<SourceRow>>> walk_newest(storage::Database& db, const IndexedTable& t,
                                                          std::string_view query, std::int64_t rows,
                                                          const std::string* candidates = nullptr) {
  storage::ValuePtr end_order;
  std::int64_t end_rowid = 0;
  {
    auto end = db.prepare(statements_of(t).walk_end);
    if (!end) return fail(std::move(end).error());
    end->bind(1, rows - 1);
    auto row = end->step();
    if (!row) return fail(std::move(row).error());
    // A table of fewer rows is walked whole: the plain statement.
    if (!*row) {
      auto all = run_plain(db, t, query);
      if (!all) return fail(std::move(all).error());
      return std::optional(std::move(*all));
    }
    end_order = end->column_value(0);
    end_rowid = end->integer(1);
    if (!end_order) return fail("out of memory");
  }
  auto stmt = db.prepare(candidates ? statements_of(t).walk_candidates : statements_of(t).walk);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(like_pattern(query))).bind_value(2, end_order.get()).bind(3, end_rowid);
  if (candidates) stmt->bind(4, std::string_view(*candidates));
  auto found = collect(*stmt);
  if (!found) return fail(std::move(found).error());
  if (static_cast<std::int64_t>(found->size()) < t.limit) return std::optional<std::vector<SourceRow>>();
  return std::optional(std::move(*found));
}

// Candidate rows, each once, in rowid order.
struct Candidates {
  std::string json;  // their rowids as a JSON array
  std::int64_t count = 0;
};

Candidates listed(std::vector<std::int64_t> rows) {
  std::ranges::sort(rows);
  const auto [first, last] = std::ranges::unique(rows);
  rows.erase(first, last);
  return {fmt::format("[{}]", fmt::join(rows, ",")), static_cast<std::int64_t>(rows.size())};
}

// The rows that hold the trigram expression; nothing once there are `cap`.
Result<std::optional<Candidates>> rows_holding(storage::Database& db, const IndexedTable& t,
                                               const std::string& expression, std::int64_t cap) {
  auto stmt = db.prepare(statements_of(t).matching);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(expression)).bind(2, cap);
  std::vector<std::int64_t> rows;
  auto found = stmt->rows();
  for (const storage::Statement& row : found) rows.push_back(row.integer(0));
  if (auto ok = found.status(); !ok) return fail(std::move(ok).error());
  if (static_cast<std::int64_t>(rows.size()) >= cap) return std::optional<Candidates>();
  return std::optional(listed(std::move(rows)));
}

// The rows holding a trigram that begins with one of `prefixes`; with `cap`,
// nothing once there are that many index entries.
Result<std::optional<Candidates>> rows_with_terms(storage::Database& db, const IndexedTable& t,
                                                  const std::vector<std::string>& prefixes,
                                                  std::optional<std::int64_t> cap) {
  {
    auto create = db.prepare(statements_of(t).create_terms);
    if (!create) return fail(std::move(create).error());
    if (auto ok = create->run(); !ok) return fail(std::move(ok).error());
  }
  auto stmt = db.prepare(statements_of(t).term_rows);
  if (!stmt) return fail(std::move(stmt).error());
  std::vector<std::int64_t> rows;
  for (const std::string& prefix : prefixes) {
    // Terms are UTF-8, in which no byte is 0xFF: every term beginning with
    // the prefix sorts below the prefix followed by 0xFF, and none other.
    const std::string end = prefix + '\xFF';
    stmt->bind(1, std::string_view(prefix))
        .bind(2, std::string_view(end))
        .bind(3, cap ? *cap - static_cast<std::int64_t>(rows.size()) : std::int64_t{-1});
    auto found = stmt->rows();
    for (const storage::Statement& row : found) rows.push_back(row.integer(0));
    if (auto ok = found.status(); !ok) return fail(std::move(ok).error());
    stmt->reset();
    if (cap && static_cast<std::int64_t>(rows.size()) >= *cap) return std::optional<Candidates>();
  }
  return std::optional(listed(std::move(rows)));
}

Result<std::vector<SourceRow>> fetch(storage::Database& db, const IndexedTable& t, std::string_view query,
                                     const Candidates& candidates) {
  auto stmt = db.prepare(statements_of(t).candidates);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(like_pattern(query))).bind(2, std::string_view(candidates.json));
  return collect(*stmt);
}

// The answer from every candidate: few are fetched; more are walked newest
// first, and fetched only when the walk falls short.
Result<std::vector<SourceRow>> answer_from(storage::Database& db, const IndexedTable& t, std::string_view query,
                                           std::int64_t few, const Candidates& candidates) {
  if (candidates.count >= few) {
    auto newest = walk_newest(db, t, query, kWalkPerFetch * few, &candidates.json);
    if (!newest) return fail(std::move(newest).error());
    if (*newest) return std::move(**newest);
  }
  return fetch(db, t, query, candidates);
}

// Lists the candidates through `list` (which, given a cap, gives nothing once
// there are that many) and answers from them; with too many to list, the
// newest rows are walked. Nothing when that walk falls short.
template <typename ListCandidates>
Result<std::optional<std::vector<SourceRow>>> answer_newest_first(storage::Database& db, const IndexedTable& t,
                                                                   std::string_view query, ListCandidates list) {
  auto rows = estimated_rows(db, t);
  if (!rows) return fail(std::move(rows).error());
  const std::int64_t few = fetch_below(*rows);
  auto candidates = list(kCandidateWalkBelow * few);
  if (!candidates) return fail(std::move(candidates).error());
  if (!*candidates) return walk_newest(db, t, query, kWalkPerFetch * few);
  auto found = answer_from(db, t, query, few, **candidates);
  if (!found) return fail(std::move(found).error());
  return std::optional(std::move(*found));
}

Result<std::vector<SourceRow>> run_trigrams(storage::Database& db, const IndexedTable& t, std::string_view query,
                                            const std::vector<std::size_t>& starts) {
  const std::string expression = trigram_expression(query, starts);
  const std::size_t chars = starts.size() - 1;
  if (chars <= kLongQueryChars) {
    auto answer = answer_newest_first(
        db, t, query, [&](std::int64_t cap) { return rows_holding(db, t, expression, cap); });
    if (!answer) return fail(std::move(answer).error());
    if (*answer) return std::move(**answer);
  }
  auto stmt = db.prepare(statements_of(t).narrowed);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(like_pattern(query)))
      .bind(2, std::string_view(expression))
      .bind(3, static_cast<std::int64_t>(chars));
  return collect(*stmt);
}

Result<std::vector<SourceRow>> run_short(storage::Database& db, const IndexedTable& t, std::string_view query) {
  const auto prefixes = term_prefixes(query);
  auto answer = answer_newest_first(
      db, t, query, [&](std::int64_t cap) { return rows_with_terms(db, t, prefixes, cap); });
  if (!answer) return fail(std::move(answer).error());
  if (*answer) return std::move(**answer);
  auto candidates = rows_with_terms(db, t, prefixes, std::nullopt);
  if (!candidates) return fail(std::move(candidates).error());
  return fetch(db, t, query, **candidates);
}

}  // namespace

std::vector<char32_t> folded_forms(char32_t c) {
  if (c < 0x80) return {c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c};
  const auto code = static_cast<UChar32>(c);
  std::vector<char32_t> forms{c};
  // SQLite reads the noncharacters U+FFFE and U+FFFF as U+FFFD, in LIKE and
  // in the tokenizer alike.
  if ((c & ~char32_t{1}) == 0xFFFE) forms.push_back(0xFFFD);
  for (UChar32 f : {u_tolower(code), u_foldCase(code, U_FOLD_CASE_DEFAULT)}) {
    if (std::ranges::find(forms, static_cast<char32_t>(f)) == forms.end()) forms.push_back(static_cast<char32_t>(f));
  }
  return forms;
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
  if (plan == SearchPlan::kPlainScan || !index_applies(query)) return run_plain(db, t, query);
  if (auto index = storage::find_table(db, t.index); !index) {
    if (index.error().is_not_found()) return run_plain(db, t, query);
    return fail(std::move(index).error());
  }
  const auto starts = char_starts(query);
  if (starts.size() - 1 >= 3) return run_trigrams(db, t, query, starts);
  return run_short(db, t, query);
}

}  // namespace history
