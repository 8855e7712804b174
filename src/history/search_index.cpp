#include "history/search_index.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace history {
namespace {

struct IndexedTable {
  std::string_view table;
  std::string_view index;  // the FTS5 table in the profile
  std::string_view terms;  // its term list, an fts5vocab table in the temp schema
  std::string_view order;  // the column newest-first order is by
  std::int64_t limit;
  // From this many trigram candidates on, the plain statement is cheaper:
  // walking the index on `order` it stops after `limit` matches, which come
  // the sooner the more rows match, while the narrowed query fetches every
  // candidate (a few microseconds each against a fraction of one per row
  // walked).
  std::int64_t plain_from;
  // The same for one- and two-character texts, counted in index entries
  // (a row can hold several trigrams beginning with the text).
  std::int64_t short_plain_from;
};

constexpr IndexedTable kHistory{"browsing_history", "history_text", "history_text_terms", "visited_at", 40, 500,
                                3000};
constexpr IndexedTable kBookmarks{"bookmarks", "bookmark_text", "bookmark_text_terms", "created_at", 20, 100, 300};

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

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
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
        append_utf8(q, f);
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

std::string count_sql(const IndexedTable& t) {
  return fmt::format("SELECT count(*) FROM (SELECT rowid FROM {0} WHERE {0} MATCH ?1 LIMIT ?2)", t.index);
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
  std::string plain, narrowed, count, create_terms, term_rows, candidates;
  explicit Statements(const IndexedTable& t)
      : plain(plain_sql(t)),
        narrowed(narrowed_sql(t)),
        count(count_sql(t)),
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
  std::vector<SourceRow> rows;
  for (;;) {
    auto row = stmt.step();
    if (!row) return fail(std::move(row).error());
    if (!*row) return rows;
    rows.push_back({stmt.text(0), stmt.text(1)});
  }
}

Result<std::vector<SourceRow>> run_plain(storage::Database& db, const IndexedTable& t, std::string_view query) {
  auto stmt = db.prepare(statements_of(t).plain);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(like_pattern(query)));
  return collect(*stmt);
}

// Whether the index yields at least `t.plain_from` candidates for
// `expression`; counting stops there. An error means the index is missing.
Result<bool> has_many_candidates(storage::Database& db, const IndexedTable& t, const std::string& expression) {
  auto stmt = db.prepare(statements_of(t).count);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(expression)).bind(2, t.plain_from);
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  return *row && stmt->integer(0) >= t.plain_from;
}

Result<std::vector<SourceRow>> run_trigrams(storage::Database& db, const IndexedTable& t, std::string_view query,
                                            const std::vector<std::size_t>& starts) {
  const std::string expression = trigram_expression(query, starts);
  const std::size_t chars = starts.size() - 1;
  if (chars <= kLongQueryChars) {
    auto many = has_many_candidates(db, t, expression);
    if (!many || *many) return run_plain(db, t, query);
  }
  auto stmt = db.prepare(statements_of(t).narrowed);
  if (!stmt) return run_plain(db, t, query);
  stmt->bind(1, std::string_view(like_pattern(query)))
      .bind(2, std::string_view(expression))
      .bind(3, static_cast<std::int64_t>(chars));
  return collect(*stmt);
}

// The rows holding a trigram that begins with one of `prefixes`, as a JSON
// array, or nothing when there are `t.short_plain_from` index entries or more
// (or the index is missing).
std::optional<std::string> few_candidates(storage::Database& db, const IndexedTable& t,
                                          const std::vector<std::string>& prefixes) {
  {
    auto create = db.prepare(statements_of(t).create_terms);
    if (!create || !create->run()) return std::nullopt;
  }
  auto stmt = db.prepare(statements_of(t).term_rows);
  if (!stmt) return std::nullopt;
  std::vector<std::int64_t> rows;
  for (const std::string& prefix : prefixes) {
    // Terms are UTF-8, in which no byte is 0xFF: every term beginning with
    // the prefix sorts below the prefix followed by 0xFF, and none other.
    const std::string end = prefix + '\xFF';
    stmt->bind(1, std::string_view(prefix))
        .bind(2, std::string_view(end))
        .bind(3, t.short_plain_from - static_cast<std::int64_t>(rows.size()));
    for (;;) {
      auto row = stmt->step();
      if (!row) return std::nullopt;
      if (!*row) break;
      rows.push_back(stmt->integer(0));
    }
    sqlite3_reset(stmt->get());
    if (static_cast<std::int64_t>(rows.size()) >= t.short_plain_from) return std::nullopt;
  }
  std::ranges::sort(rows);
  const auto [first, last] = std::ranges::unique(rows);
  rows.erase(first, last);
  return fmt::format("[{}]", fmt::join(rows, ","));
}

Result<std::vector<SourceRow>> run_short(storage::Database& db, const IndexedTable& t, std::string_view query) {
  const auto candidates = few_candidates(db, t, term_prefixes(query));
  if (!candidates) return run_plain(db, t, query);
  auto stmt = db.prepare(statements_of(t).candidates);
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(like_pattern(query))).bind(2, std::string_view(*candidates));
  return collect(*stmt);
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
  const auto starts = char_starts(query);
  if (starts.size() - 1 >= 3) return run_trigrams(db, t, query, starts);
  return run_short(db, t, query);
}

}  // namespace history
