/*
 * Checks that find_matching_rows with kFastest gives exactly what the plain statement gives, that
 * the trigram indexes follow inserts, updates and deletes, that folded_forms covers the
 * tokenizer's case folding, and that like_pattern escapes its wildcards. found turns either plan's
 * answer into a comparable string, expect_index_sound runs FTS5's integrity check on both indexes,
 * and indexed_rows reads row ids straight from an index through an fts5vocab table. Most tests
 * build a fresh TestProfile, add rows, then compare the two plans or read the index.
 */
#include "history/search_index.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "history/test_profile.h"

namespace history {
namespace {

// URLs are joined with a trailing space each, and an error becomes "<error: …>", so an error under
// one plan and rows under the other compare unequal.
std::string found(testing::TestProfile& p, Source source, std::string_view query, SearchPlan plan) {
  auto rows = find_matching_rows(p.db(), source, query, plan);
  if (!rows) return "<error: " + rows.error() + ">";
  std::string out;
  for (const auto& r : *rows) out += r.url + " ";
  return out;
}

// With rank 1, FTS5's integrity-check also compares each index against the table contents it was
// built from, not only its own structure.
void expect_index_sound(testing::TestProfile& p) {
  p.exec("INSERT INTO history_text(history_text, rank) VALUES ('integrity-check', 1)");
  p.exec("INSERT INTO bookmark_text(bookmark_text, rank) VALUES ('integrity-check', 1)");
}

// Rows per index entry beginning with `prefix`, read from the index itself.
std::string indexed_rows(testing::TestProfile& p, std::string_view table, std::string_view prefix) {
  // The 'instance' vocab table has one row per term occurrence, with doc being the index rowid; IF
  // NOT EXISTS lets repeated calls reuse the temp table.
  p.exec(fmt::format("CREATE VIRTUAL TABLE IF NOT EXISTS temp.{0}_v USING fts5vocab(main, {0}, 'instance')", table));
  // The range from `prefix` up to `prefix` followed by U+10FFFF (char(1114111), the highest code
  // point) takes every term that begins with `prefix`, for example "xq" matches the term "xq" plus
  // U+0001. No rows give "". `prefix` is pasted into the SQL, so it must hold no quote.
  return p.query(fmt::format("SELECT group_concat(doc) FROM (SELECT DISTINCT doc FROM temp.{}_v WHERE term >= '{}' "
                             "AND term < '{}' || char(1114111) ORDER BY doc)",
                             table, prefix, prefix));
}

// After the rename, "first" must be gone from the index. After the delete, "two.ex" must be gone,
// and after the bookmark move, "bm." must be gone. Emptying both tables must then leave no term
// beginning with "o".
TEST(SearchIndexTest, FollowsInsertsUpdatesAndDeletes) {
  testing::TestProfile p;
  p.add_visit("https://one.example/", "2026-03-10T10:00:00+00:00", "first title");
  p.add_visit("https://two.example/", "2026-03-10T10:00:01+00:00", "second title");
  p.add_bookmark("https://bm.example/", "kept", "2026-03-10T10:00:00+00:00");
  p.exec("UPDATE browsing_history SET title = 'renamed' WHERE url = 'https://one.example/'");
  p.exec("DELETE FROM browsing_history WHERE url = 'https://two.example/'");
  p.exec("UPDATE bookmarks SET url = 'https://moved.example/'");
  EXPECT_EQ(found(p, Source::kHistory, "first", SearchPlan::kFastest), "");
  EXPECT_EQ(found(p, Source::kHistory, "renamed", SearchPlan::kFastest), "https://one.example/ ");
  EXPECT_EQ(found(p, Source::kHistory, "two.ex", SearchPlan::kFastest), "");
  EXPECT_EQ(found(p, Source::kBookmarks, "moved", SearchPlan::kFastest), "https://moved.example/ ");
  EXPECT_EQ(found(p, Source::kBookmarks, "bm.", SearchPlan::kFastest), "");
  expect_index_sound(p);
  p.exec("DELETE FROM browsing_history");
  p.exec("DELETE FROM bookmarks");
  expect_index_sound(p);
  EXPECT_EQ(indexed_rows(p, "history_text", "o"), "");
}

// A merge rewrites title and time; when the title stays, the index does not
// change at all (no new segment is written).
TEST(SearchIndexTest, UpdatesThatKeepUrlAndTitleWriteNoIndexEntry) {
  testing::TestProfile p;
  p.add_visit("https://one.example/", "2026-03-10T10:00:00+00:00", "Title");
  // history_text_data holds the index's stored blocks, so equal hex dumps mean the two updates
  // wrote nothing to the index.
  const std::string before = p.query("SELECT group_concat(id || ':' || hex(block)) FROM history_text_data");
  p.exec("UPDATE browsing_history SET title = 'Title', visited_at = '2026-03-10T10:00:30+00:00'");
  p.exec("UPDATE browsing_history SET url = url");
  EXPECT_EQ(p.query("SELECT group_concat(id || ':' || hex(block)) FROM history_text_data"), before);
  p.exec("UPDATE browsing_history SET title = 'Other'");
  EXPECT_NE(p.query("SELECT group_concat(id || ':' || hex(block)) FROM history_text_data"), before);
}

// Every character of url and title begins an index entry, the last two
// included, so one- and two-character texts find every row holding them.
TEST(SearchIndexTest, EveryCharacterBeginsATrigram) {
  // Row 1's url ends in "xq", so only the two appended U+0001 characters let "xq" and "q" begin a
  // trigram. Row 2 has an empty title but still gets terms from its url.
  testing::TestProfile p;
  p.add_visit("https://a.example/xq", "2026-03-10T10:00:00+00:00", "Q");
  p.add_visit("https://b.example/", "2026-03-10T10:00:01+00:00", "");
  EXPECT_EQ(indexed_rows(p, "history_text", "xq"), "1");
  EXPECT_EQ(indexed_rows(p, "history_text", "q"), "1");  // folded from the title's "Q" too
  EXPECT_EQ(indexed_rows(p, "history_text", "/"), "1,2");
}

TEST(SearchIndexTest, AnswersEqualThePlainStatementAtTheEdges) {
  testing::TestProfile p;
  const char* kRows[][2] = {
      {"https://caf\u00e9.example/", "CAF\u00c9 au lait"}, {"https://x.example/\"q\"", "quote \" in title"},
      {"https://ab.example/", "ab"},                     {"https://x.example/%41BC", "percent"},
      {"https://x.example/a_bc", "under_score"},         {"https://x.example/\\path", "back\\slash"},
      {"https://\u03c3.example/", "\u03a3\u03af\u03c3\u03c5\u03c6\u03bf\u03c2 \u017f"},
      {"https://x.example/\u65e5\u672c", "\u65e5"},
  };
  int second = 0;
  // The times differ only in one seconds digit (0 to 7), which keeps them ordered as text. Ten or
  // more rows would give a malformed time.
  for (const auto& r : kRows) p.add_visit(r[0], "2026-03-10T10:00:0" + std::to_string(second++) + "+00:00", r[1]);
  // The queries cover LIKE wildcards and the escape, quotes, non-ASCII case pairs, the Greek sigma
  // forms and long s, CJK, one- and two-character texts, and the U+0001 padding character, which
  // no stored text holds.
  const char* kQueries[] = {"caf\u00e9", "CAF\u00c9", "caf\u00c9", "Caf",  "\"q\"", "\" in", "ab",  "a",
                            "%41",      "a_b",      "_bc",      "\\pa", "back\\", "a%b",  "\"",  "zzz",
                            "\u00e9.ex", "\u00c9.ex", "\u00c9",   "\u00e9", "%",    "_",    "\\",  "\\p",
                            "%4",       "B",        "AB",       "\u03c3", "\u03a3", "\u03c2", "\u017f", "s",
                            "\u65e5",   "\u65e5\u672c", "\u672c", "Q",     "\"q",  "x\u0001", "\u0001"};
  for (const char* q : kQueries) {
    SCOPED_TRACE(q);
    for (Source source : {Source::kHistory, Source::kBookmarks}) {
      // Bookmarks were never added here, so the bookmarks comparison checks that both plans agree
      // on an empty table.
      EXPECT_EQ(found(p, source, q, SearchPlan::kFastest), found(p, source, q, SearchPlan::kPlainScan));
    }
  }
  // The index folds "É" to "é", LIKE does not: the exact filter still decides.
  EXPECT_EQ(found(p, Source::kHistory, "\u00c9.ex", SearchPlan::kFastest), "");
  // LIKE folds only ASCII, so "É" matches the title "CAFÉ au lait" but not the url's "é", and
  // "É.ex" finds nothing.
  EXPECT_EQ(found(p, Source::kHistory, "\u00c9", SearchPlan::kFastest), "https://caf\u00e9.example/ ");
}

// Without the index (dropped by hand) the plain statement answers.
TEST(SearchIndexTest, AMissingIndexFallsBackToThePlainStatement) {
  // Each query length is tried (one, two, three characters and a word), because kFastest serves
  // short and long texts by different paths.
  testing::TestProfile p;
  p.add_visit("https://one.example/", "2026-03-10T10:00:00+00:00", "first");
  p.exec("DROP TABLE history_text; DROP TRIGGER IF EXISTS history_text_insert;");
  for (const char* q : {"o", "on", "one", "first"}) {
    SCOPED_TRACE(q);
    EXPECT_EQ(found(p, Source::kHistory, q, SearchPlan::kFastest), "https://one.example/ ");
  }
}

// A text longer than every candidate is known to match nothing without LIKE,
// which refuses patterns over 50,000 bytes; a long text that does occur is
// still found.
TEST(SearchIndexTest, LongQueriesAreAnsweredWithoutComparingThem) {
  // The stored url is 18 + 3,000 = 3,018 characters. Queries of 1 MiB and 60,000 bytes exceed it
  // and must give no rows. "/" plus 3,001 x's is short enough to be a candidate, yet it does not
  // occur.
  testing::TestProfile p;
  const std::string xs(3000, 'x');
  p.add_bookmark("https://x.example/" + xs, "many x", "2026-03-10T10:00:00+00:00");
  p.add_visit("https://x.example/" + xs, "2026-03-10T10:00:00+00:00", "many x");
  for (Source source : {Source::kHistory, Source::kBookmarks}) {
    EXPECT_EQ(found(p, source, std::string(1 << 20, 'x'), SearchPlan::kFastest), "");
    EXPECT_EQ(found(p, source, std::string(60'000, 'x'), SearchPlan::kFastest), "");
    EXPECT_EQ(found(p, source, "/" + std::string(2999, 'x'), SearchPlan::kFastest), "https://x.example/" + xs + " ");
    EXPECT_EQ(found(p, source, "/" + std::string(3001, 'x'), SearchPlan::kFastest), "");
  }
  // The plain statement's pattern is the 60,000 bytes plus two "%", which is over LIKE's
  // 50,000-byte limit, so only kPlainScan reports the error.
  EXPECT_EQ(found(p, Source::kHistory, std::string(60'000, 'x'), SearchPlan::kPlainScan),
            "<error: LIKE or GLOB pattern too complex>");
}

TEST(FoldedFormsTest, CoversTheTokenizersCaseFolding) {
  // ASCII letters give only their lower case, since the tokenizer lowers them. A non-ASCII letter
  // gives itself and its other form. Characters without case give themselves.
  EXPECT_EQ(folded_forms(U'A'), std::vector<char32_t>{U'a'});
  EXPECT_EQ(folded_forms(U'%'), std::vector<char32_t>{U'%'});
  EXPECT_EQ(folded_forms(U'\u00c9'), (std::vector<char32_t>{U'\u00c9', U'\u00e9'}));
  EXPECT_EQ(folded_forms(U'\u03c2'), (std::vector<char32_t>{U'\u03c2', U'\u03c3'}));
  EXPECT_EQ(folded_forms(U'\u65e5'), std::vector<char32_t>{U'\u65e5'});
}

// FTS5 folds with its own table; every character it folds must fold to one
// of folded_forms. Each character is indexed once, padded to a trigram, and
// the term it was stored under is read back.
TEST(FoldedFormsTest, AgreesWithTheTokenizerOnEveryCharacter) {
  testing::TestProfile p;
  // detail=none with content='' stores only the terms, which is all the probe needs.
  p.exec("CREATE VIRTUAL TABLE temp.probe USING fts5(t, tokenize='trigram', detail=none, content='')");
  p.exec("CREATE VIRTUAL TABLE temp.probe_v USING fts5vocab(temp, probe, 'instance')");
  // Each code point c is stored at rowid c as c plus two U+0001, so its only trigram begins with
  // c's folded form.
  auto insert = p.db().prepare("INSERT INTO temp.probe(rowid, t) VALUES (?1, char(?1) || char(1, 1))");
  ASSERT_TRUE(insert);
  // One transaction for all inserts avoids a commit per row.
  ASSERT_TRUE(p.db().exec("BEGIN"));
  for (std::int64_t c = 1; c < 0x20000; ++c) {
    // Surrogates are not characters, so char() cannot build them.
    if (c >= 0xD800 && c < 0xE000) continue;
    insert->bind(1, c);
    ASSERT_TRUE(insert->run());
    insert->reset();
  }
  ASSERT_TRUE(p.db().exec("COMMIT"));
  // unicode(term) reads the first code point of the stored term, that is, what the tokenizer
  // folded c to.
  auto terms = p.db().prepare("SELECT doc, unicode(term) FROM temp.probe_v");
  ASSERT_TRUE(terms);
  int checked = 0;
  for (;;) {
    auto row = terms->step();
    ASSERT_TRUE(row);
    if (!*row) break;
    const auto c = static_cast<char32_t>(terms->integer(0));
    const auto folded = static_cast<char32_t>(terms->integer(1));
    const auto forms = folded_forms(c);
    EXPECT_NE(std::ranges::find(forms, folded), forms.end()) << std::hex << "U+" << static_cast<std::uint32_t>(c);
    ++checked;
  }
  // 0x1FFFF code points minus 0x800 surrogates leaves 0x1F7FF inserted rows. The bound makes sure
  // the vocab read really returned nearly all of them.
  EXPECT_GT(checked, 0x1F000);
}

TEST(LikePatternTest, EscapesWildcardsAndTheEscape) {
  // In the string itself this reads %a\%b\_c\\d%: each of "%", "_" and "\" gains a leading "\".
  EXPECT_EQ(like_pattern("a%b_c\\d"), "%a\\%b\\_c\\\\d%");
  EXPECT_EQ(like_pattern("plain"), "%plain%");
}

}  // namespace
}  // namespace history
