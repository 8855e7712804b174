// The indexes must never change an answer: over a generated profile,
// thousands of queries give the same rows through the indexes as by the plain
// statements, for both sources, including rows written after the profile was
// filled, for every query length: one and two characters (every printable
// ASCII character, LIKE's wildcards and escape, upper case, non-ASCII
// letters), trigram texts and texts too long for the plain statement's cost.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "history/search_index.h"
#include "history/suggestions.h"
#include "profile_generator.h"
#include "base/text.h"
#include "storage/test_support.h"

namespace history::bench {
namespace {

using namespace std::chrono_literals;

class SearchEquivalenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto db = storage::open_profile(dir_.path() / "orvanta.db");
    ASSERT_TRUE(db) << db.error();
    db_ = std::make_unique<storage::Database>(std::move(*db));
    const ProfileShape shape{.visits = 20'000, .hosts = 600, .bookmarks = 2'000, .days = 365, .seed = 7};
    ASSERT_TRUE(generate_profile(*db_, shape, now_));
    exec(kRowsAfterIndex);
  }

  void exec(std::string_view sql) {
    auto ok = db_->exec(sql);
    ASSERT_TRUE(ok) << ok.error();
  }

  // Rows with LIKE wildcards, quotes, non-ASCII text and equal times.
  static constexpr std::string_view kRowsAfterIndex = R"sql(
    INSERT INTO browsing_history (id, url, title, visited_at) VALUES
      ('x1', 'https://odd.example/100%_off', 'Sale 100% off_now', '2026-03-01T10:00:00+00:00'),
      ('x2', 'https://odd.example/back\slash', 'Back\Slash "quoted"', '2026-03-01T10:00:00+00:00'),
      ('x3', 'https://café.example/crème', 'CAFÉ Crème Brûlée', '2026-03-01T10:00:00+00:00'),
      ('x4', 'https://xn--caf-dma.example/', 'Ünïcödé Τίτλος 日本語のページ', '2026-03-01T10:00:00+00:00'),
      ('x5', 'https://github.com/tie', 'Tie A', '2026-03-01T10:00:00+00:00'),
      ('x6', 'https://github.com/tie', 'Tie B', '2026-03-01T10:00:00+00:00'),
      ('x7', 'https://straße.example/ſ', 'Σίσυφος ς ЖУК жук Ǆ ǅ ǆ ß ẞ', '2026-03-01T10:00:00+00:00'),
      ('x8', 'https://q.example/Q', 'QZ qz Qz', '2026-02-01T10:00:00+00:00'),
      ('x9', 'https://pct.example/5%', '5% _x \y', '2025-06-01T10:00:00+00:00');
    INSERT INTO bookmarks (id, url, title, created_at) VALUES
      ('y1', 'https://odd.example/100%_off', 'Sale', '2026-03-01T10:00:00+00:00'),
      ('y2', 'https://github.com/tie', 'tie', '2026-03-01T10:00:00+00:00'),
      ('y3', 'https://github.com/tie2', 'tie', '2026-03-01T10:00:00+00:00');
    UPDATE browsing_history SET title = 'Renamed githubbery' WHERE id IN ('visit-5', 'visit-19000');
    UPDATE browsing_history SET url = 'https://moved.example/' WHERE id = 'visit-6';
    DELETE FROM browsing_history WHERE id IN ('visit-7', 'visit-19001');
    DELETE FROM bookmarks WHERE id = 'bookmark-3';
  )sql";

  std::vector<std::string> generated_queries() {
    std::vector<std::string> queries;
    for (const auto& w : typed_words()) {
      for (std::size_t n = 1; n <= w.size(); ++n) queries.push_back(w.substr(0, n));
    }
    for (const auto& w : typo_words()) queries.push_back(w);
    // Every printable ASCII character, and short texts of other letters.
    for (char c = ' ' + 1; c < 0x7F; ++c) queries.emplace_back(1, c);
    const char* kShort[] = {"é", "É", "ü", "Ü", "ß", "ẞ", "ſ", "S", "σ", "Σ", "ς", "ж", "Ж", "жу", "ЖУ",
                            "Ǆ", "ǅ", "ǆ", "日", "本語", "Qz", "QZ", "qZ", "5%", "%_", "_x", "\\y", "\\\\",
                            "%%", "__", "a_", "_a", "A%", "%A", "\"", "\"\"", "'", "''", "ab", "AB", "Ab"};
    for (const char* s : kShort) queries.push_back(s);
    // Texts past the length from which the plain statement is never used.
    queries.push_back("https://" + std::string(300, 'w'));
    queries.push_back(std::string(300, 'a') + "github");
    const char* kSpecial[] = {"100%",  "%_o",   "0%_",    "\\s",   "k\\S",     "\"quoted\"", "\"", "café",
                              "CAFÉ",  "crème", "Ünï",    "τίτλ",  "日本語",   "%",          "_",  "\\",
                              "tie",   "TIE",   "git hub", "a b",  "https://", "://www.",    "?id=", "#sec"};
    for (const char* s : kSpecial) queries.push_back(s);
    // Pieces of stored text, in random case and length.
    std::mt19937_64 rng(42);
    auto sample = db_->prepare("SELECT url, title FROM browsing_history ORDER BY random() LIMIT 1500");
    EXPECT_TRUE(sample);
    while (*sample->step()) {
      const std::string text = rng() % 2 ? sample->text(0) : sample->text(1);
      if (text.empty()) continue;
      const std::size_t start = rng() % text.size();
      // Mostly short pieces: one and two characters are the hardest to serve.
      const std::size_t length = rng() % 2 ? 1 + rng() % 2 : 1 + rng() % 12;
      std::string piece = text.substr(start, length);
      if (rng() % 3 == 0) {
        for (char& c : piece) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      if (rng() % 5 == 0) piece[rng() % piece.size()] = "qzxj%_"[rng() % 6];  // mostly no match
      queries.push_back(piece);
    }
    return queries;
  }

  storage::testing::TempDir dir_;
  std::unique_ptr<storage::Database> db_;
  base::SystemTime now_ = std::chrono::sys_days{std::chrono::year{2026} / 3 / 10} + 12h;
};

std::string describe(const Result<std::vector<SourceRow>>& rows) {
  if (!rows) return "<error: " + rows.error() + ">";
  std::string out;
  for (const auto& r : *rows) out += r.url + " | " + r.title + "\n";
  return out;
}

TEST_F(SearchEquivalenceTest, IndexedAndPlainQueriesAgree) {
  const auto queries = generated_queries();
  ASSERT_GT(queries.size(), 1500u);
  std::size_t with_rows = 0;
  for (const auto& q : queries) {
    if (!base::is_valid_utf8(q) || base::trim_unicode_whitespace(q).empty()) continue;
    SCOPED_TRACE(q);
    const std::string_view trimmed = base::trim_unicode_whitespace(q);
    for (Source source : {Source::kHistory, Source::kBookmarks}) {
      const auto fast = find_matching_rows(*db_, source, trimmed, SearchPlan::kFastest);
      const auto plain = find_matching_rows(*db_, source, trimmed, SearchPlan::kPlainScan);
      ASSERT_EQ(describe(fast), describe(plain));
      with_rows += fast->empty() ? 0 : 1;
    }
    const auto fast = query_omnibox_suggestions(*db_, q, SearchPlan::kFastest);
    const auto plain = query_omnibox_suggestions(*db_, q, SearchPlan::kPlainScan);
    ASSERT_TRUE(fast && plain);
    ASSERT_EQ(*fast, *plain);
  }
  EXPECT_GT(with_rows, queries.size() / 2);  // the queries mostly hit rows
}

}  // namespace
}  // namespace history::bench
