/*
 * Tests the encrypted entry store against a real profile database in a temporary directory. Each
 * fixture test opens the profile, saves entries through upsert_entry under one fixed key, then
 * checks both the rows SQLite holds and what the load, list and delete functions return. Several
 * tests damage rows with raw SQL after saving, so the reading side meets data the store itself
 * never writes. decrypt_entry is also tested alone on hand-sealed payloads, to pin its error text
 * for each kind of damage and to check that no error quotes decrypted content.
 */
#include "vault/entry_store.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "storage/test_support.h"
#include "vault/cipher.h"

namespace vault {
namespace {

using storage::testing::query_text;

// Builds a key with every one of its kSize bytes set to `byte`; key_of(7) and key_of(8) therefore
// differ, which the wrong-key case relies on.
VaultKey key_of(std::uint8_t byte) {
  std::array<std::uint8_t, VaultKey::kSize> bytes;
  bytes.fill(byte);
  return VaultKey(bytes);
}

// Uppercase hex, two digits per byte with the high nibble first, so sealed bytes can be spliced
// into SQL as an X'..' blob literal; bytes 0x0A 0xFF give "0AFF".
std::string to_hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
  return out;
}

// A minimal entry with one text field, so upsert_entry does not refuse it, and with empty notes,
// related URLs and timestamps.
VaultEntry login(std::string id, std::string title) {
  return VaultEntry{std::move(id), std::move(title), "https://example.com", {{"f1", "User", "bob", "text"}},
                    "", {}, "", ""};
}

class EntryStoreTest : public ::testing::Test {
 protected:
  // Each test gets a fresh profile file in its own temporary directory, so the table starts empty;
  // a failed open ends the test before db_ is used.
  void SetUp() override {
    auto opened = storage::open_profile(dir_.path() / "orvanta.db");
    ASSERT_TRUE(opened) << opened.error();
    db_.emplace(std::move(*opened));
  }

  // Returns the entry as the store saved it, with any id and times it assigned; on failure the
  // test is marked failed and an empty entry comes back, so later checks fail instead of crashing.
  VaultEntry save(VaultEntry entry) {
    auto saved = upsert_entry(*db_, key_, std::move(entry));
    EXPECT_TRUE(saved) << saved.error();
    return saved ? *saved : VaultEntry{};
  }

  storage::testing::TempDir dir_;
  std::optional<storage::Database> db_;
  VaultKey key_ = key_of(7);
};

TEST_F(EntryStoreTest, BlankIdGetsFreshUuidAndCreationTime) {
  // Empty and whitespace-only ids, including the ideographic space U+3000, each get a new
  // 36-character id that is already lower case, and the new entry's two times are equal.
  for (std::string id : {"", "  \t", "\u3000"}) {
    SCOPED_TRACE(id);
    const VaultEntry saved = save(login(id, "t"));
    EXPECT_EQ(saved.id.size(), 36u);
    EXPECT_EQ(saved.id, query_text(*db_, "SELECT lower(id) FROM vault_entries WHERE id = '" + saved.id + "'"));
    EXPECT_EQ(saved.created_at, saved.updated_at);
    auto loaded = load_entry_by_id(*db_, key_, saved.id);
    ASSERT_TRUE(loaded) << loaded.error();
    // The decrypted copy equals the returned entry, so every member the store assigned went into
    // the ciphertext.
    EXPECT_EQ(*loaded, saved);
  }
}

TEST_F(EntryStoreTest, SavingAnIdAgainReplacesCiphertextButKeepsCreatedColumn) {
  VaultEntry first = login(" keep-me ", "one");
  first.created_at = "2020-01-01T00:00:00+00:00";
  // An id that is not blank is kept byte for byte, and a supplied creation time is kept rather
  // than replaced.
  first = save(first);
  EXPECT_EQ(first.id, " keep-me ");  // not trimmed
  EXPECT_EQ(first.created_at, "2020-01-01T00:00:00+00:00");
  // Kept to show that saving again seals with a new nonce instead of reusing this one.
  const std::string nonce = query_text(*db_, "SELECT hex(nonce) FROM vault_entries");

  VaultEntry second = login(" keep-me ", "two");
  second.created_at = "2021-01-01T00:00:00+00:00";
  second = save(second);
  EXPECT_EQ(query_text(*db_, "SELECT count(*) FROM vault_entries"), "1");
  // The row's created_at column keeps the first save's time although the second entry carried
  // another, while updated_at follows the new save.
  EXPECT_EQ(query_text(*db_, "SELECT created_at FROM vault_entries"), "2020-01-01T00:00:00+00:00");
  EXPECT_EQ(query_text(*db_, "SELECT updated_at FROM vault_entries"), second.updated_at);
  EXPECT_NE(query_text(*db_, "SELECT hex(nonce) FROM vault_entries"), nonce);
  auto loaded = load_entry_by_id(*db_, key_, " keep-me ");
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded->title, "two");
  EXPECT_EQ(loaded->created_at, "2021-01-01T00:00:00+00:00");  // the encrypted copy carries what was saved
}

TEST_F(EntryStoreTest, EntryWithoutFieldsIsRefused) {
  VaultEntry entry = login("", "t");
  entry.fields.clear();
  EXPECT_EQ(upsert_entry(*db_, key_, entry).error(), "At least one login field is required");
  EXPECT_EQ(query_text(*db_, "SELECT count(*) FROM vault_entries"), "0");
}

TEST_F(EntryStoreTest, ListsNewestFirstAndSummariesKeepOrder) {
  save(login("a", "first"));
  save(login("b", "second"));
  save(login("c", "third"));
  // Saving id a again replaces its row instead of adding one and makes it the newest, so three
  // rows are listed with it first.
  save(login("a", "first again"));
  auto all = load_all_entries(*db_, key_);
  ASSERT_TRUE(all) << all.error();
  std::vector<std::string> titles;
  for (const auto& e : *all) titles.push_back(e.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"first again", "third", "second"}));
  auto summaries = load_all_summaries(*db_, key_);
  ASSERT_TRUE(summaries) << summaries.error();
  ASSERT_EQ(summaries->size(), 3u);
  EXPECT_EQ(summaries->front(), summarize_entry(all->front()));
}

// Rows are read in storage order and sorted in memory; whatever the rows
// hold, the listing keeps the order SQLite gives the newest-first query.
TEST_F(EntryStoreTest, ListingOrderIsSqlitesNewestFirstOrder) {
  struct Case {
    std::string name;
    std::string update;  // SQL run on the rows a, b, c, d (saved in that order)
  };
  // The updates make updated_at sort awkwardly: ties, one value a prefix of another, a blob
  // instead of text. The expected order is never written by hand; it is whatever SQLite's own
  // ORDER BY updated_at DESC returns.
  const Case kCases[] = {
      {"saved order", ""},
      {"older row saved again", "UPDATE vault_entries SET updated_at = '9' WHERE id = 'a'"},
      {"shared updated_at", "UPDATE vault_entries SET updated_at = '5' WHERE id IN ('a', 'c', 'd')"},
      {"every updated_at the same", "UPDATE vault_entries SET updated_at = '5'"},
      {"prefix sorts first", "UPDATE vault_entries SET updated_at = CASE id WHEN 'b' THEN '5' ELSE '55' END"},
      {"updated_at not text", "UPDATE vault_entries SET updated_at = X'00' WHERE id = 'b'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every case starts from an empty table and the four rows saved afresh, so no case's update
    // leaks into the next.
    ASSERT_TRUE(db_->exec("DELETE FROM vault_entries"));
    for (const char* id : {"a", "b", "c", "d"}) save(login(id, id));
    if (!c.update.empty()) {
      ASSERT_TRUE(db_->exec(c.update));
    }
    std::vector<std::string> want;
    auto stmt = db_->prepare("SELECT id, nonce, ciphertext, updated_at FROM vault_entries ORDER BY updated_at DESC");
    ASSERT_TRUE(stmt);
    while (stmt->step().value_or(false)) want.push_back(stmt->text(0));
    auto summaries = load_all_summaries(*db_, key_);
    ASSERT_TRUE(summaries) << summaries.error();
    std::vector<std::string> got;
    for (const auto& s : *summaries) got.push_back(s.id);
    EXPECT_EQ(got, want);
  }
}

// A damaged row costs only itself: the listings skip it and name it, and
// it can still be deleted by its id.
TEST_F(EntryStoreTest, DamagedRowIsSkippedNamedAndDeletable) {
  // Two payloads sealed under the right key that decrypt but cannot stand as row b: a complete
  // entry whose id is x, and one lacking required members.
  auto other = seal(key_, R"({"id":"x","title":"t","site_url":"s","fields":[],"created_at":"c","updated_at":"u"})");
  auto not_entry = seal(key_, R"({"id":"b","title":"t"})");
  ASSERT_TRUE(other && not_entry);
  struct Case {
    std::string name;
    std::string damage;  // SQL run on the rows a, b, c (saved in that order)
  };
  const Case kCases[] = {
      {"short nonce", "UPDATE vault_entries SET nonce = X'00' WHERE id = 'b'"},
      {"altered ciphertext", "UPDATE vault_entries SET ciphertext = ciphertext || X'00' WHERE id = 'b'"},
      {"not an entry", "UPDATE vault_entries SET nonce = X'" + to_hex(not_entry->nonce) + "', ciphertext = X'" +
                           to_hex(not_entry->ciphertext) + "' WHERE id = 'b'"},
      {"another entry's id", "UPDATE vault_entries SET nonce = X'" + to_hex(other->nonce) + "', ciphertext = X'" +
                                 to_hex(other->ciphertext) + "' WHERE id = 'b'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(db_->exec("DELETE FROM vault_entries"));
    for (const char* id : {"a", "b", "c"}) save(login(id, id));
    // With updated_at set to the id text the rows sort c, b, a newest first, so with b skipped the
    // listing is c then a.
    ASSERT_TRUE(db_->exec("UPDATE vault_entries SET updated_at = id"));
    ASSERT_TRUE(db_->exec(c.damage));

    std::vector<std::string> unreadable;
    // Ids of rows that cannot be read are collected in the out-list while the call itself still
    // succeeds.
    auto summaries = load_all_summaries(*db_, key_, &unreadable);
    ASSERT_TRUE(summaries) << summaries.error();
    std::vector<std::string> listed;
    for (const auto& s : *summaries) listed.push_back(s.id);
    EXPECT_EQ(listed, (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(unreadable, std::vector<std::string>{"b"});

    unreadable.clear();
    auto entries = load_all_entries(*db_, key_, &unreadable);
    ASSERT_TRUE(entries) << entries.error();
    EXPECT_EQ(entries->size(), 2u);
    EXPECT_EQ(unreadable, std::vector<std::string>{"b"});
    EXPECT_FALSE(load_entry_by_id(*db_, key_, "b"));

    // Deleting needs no decryption, so the damaged row goes by its id, after which the listing has
    // nothing unreadable to report.
    EXPECT_TRUE(delete_entry_by_id(*db_, "b"));
    unreadable.clear();
    summaries = load_all_summaries(*db_, key_, &unreadable);
    ASSERT_TRUE(summaries) << summaries.error();
    EXPECT_EQ(summaries->size(), 2u);
    EXPECT_TRUE(unreadable.empty());
  }
}

// Whoever can write the profile can exchange two rows' nonce and ciphertext;
// each row then decrypts to the other's entry, which must not be taken for
// its own.
TEST_F(EntryStoreTest, SwappedRowsAreRefused) {
  save(login("bank", "Bank"));
  save(login("shop", "Shop"));
  // Copies both rows into a temporary table, then gives each row the other's nonce and ciphertext;
  // with exactly two rows, `copied.id <> vault_entries.id` selects the other one.
  ASSERT_TRUE(db_->exec(
      "CREATE TEMP TABLE copied AS SELECT id, nonce, ciphertext FROM vault_entries;"
      "UPDATE vault_entries SET"
      " nonce = (SELECT nonce FROM copied WHERE copied.id <> vault_entries.id),"
      " ciphertext = (SELECT ciphertext FROM copied WHERE copied.id <> vault_entries.id);"));
  auto bank = load_entry_by_id(*db_, key_, "bank");
  ASSERT_FALSE(bank);
  EXPECT_EQ(bank.error(), "vault decrypt failed — wrong password or corrupted data");
  std::vector<std::string> unreadable;
  auto summaries = load_all_summaries(*db_, key_, &unreadable);
  ASSERT_TRUE(summaries) << summaries.error();
  EXPECT_TRUE(summaries->empty());
  std::ranges::sort(unreadable);
  EXPECT_EQ(unreadable, (std::vector<std::string>{"bank", "shop"}));
}

TEST_F(EntryStoreTest, UnknownIds) {
  // A missing id surfaces the database's no-rows error, which is_not_found recognises, while
  // deleting an unknown id gives a vault-specific message.
  EXPECT_EQ(load_entry_by_id(*db_, key_, "nope").error(), "Query returned no rows");
  EXPECT_TRUE(load_entry_by_id(*db_, key_, "nope").error().is_not_found());
  EXPECT_EQ(delete_entry_by_id(*db_, "nope").error(), "vault entry not found");
  const VaultEntry saved = save(login("Case", "t"));
  // Ids match case-sensitively: "case" does not delete "Case".
  EXPECT_EQ(delete_entry_by_id(*db_, "case").error(), "vault entry not found");
  EXPECT_TRUE(delete_entry_by_id(*db_, "Case"));
  EXPECT_EQ(query_text(*db_, "SELECT count(*) FROM vault_entries"), "0");
}

TEST(DecryptEntryTest, RefusesDamagedRows) {
  const VaultKey key = key_of(7);
  // Sealed under the same key: a valid entry, valid JSON lacking required members, and text that
  // is not complete JSON.
  auto good = seal(key, R"({"id":"1","title":"t","site_url":"s","fields":[],"created_at":"c","updated_at":"u"})");
  auto not_entry = seal(key, R"({"id":"1","title":"t"})");
  auto not_json = seal(key, R"({"id":"hunter2)");
  ASSERT_TRUE(good && not_entry && not_json);
  std::string flipped = good->ciphertext;
  // Flips the low bit of one ciphertext byte, which must make decryption fail.
  flipped[3] = static_cast<char>(flipped[3] ^ 1);

  struct Case {
    std::string name;
    VaultKey key;
    std::string nonce, ciphertext, error;
  };
  const Case kCases[] = {
      {"short nonce", key, good->nonce.substr(0, 11), good->ciphertext, "invalid vault nonce"},
      {"long nonce", key, good->nonce + "x", good->ciphertext, "invalid vault nonce"},
      {"altered byte", key, good->nonce, flipped, "vault decrypt failed — wrong password or corrupted data"},
      {"shorter than tag", key, good->nonce, good->ciphertext.substr(0, 15),
       "vault decrypt failed — wrong password or corrupted data"},
      {"wrong key", key_of(8), good->nonce, good->ciphertext,
       "vault decrypt failed — wrong password or corrupted data"},
      {"not an entry", key, not_entry->nonce, not_entry->ciphertext,
       "invalid vault payload json: missing field `site_url` at line 1 column 22"},
      {"not json", key, not_json->nonce, not_json->ciphertext, "invalid vault payload json: "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto entry = decrypt_entry(c.key, c.nonce, c.ciphertext);
    ASSERT_FALSE(entry);
    // Only the start of each error is fixed, since JSON errors go on to give a position.
    EXPECT_TRUE(entry.error().starts_with(c.error)) << entry.error();
    EXPECT_EQ(entry.error().find("hunter2"), std::string::npos) << entry.error();
  }
  auto decrypted = decrypt_entry(key, good->nonce, good->ciphertext);
  ASSERT_TRUE(decrypted) << decrypted.error();
  EXPECT_EQ(decrypted->title, "t");
}

}  // namespace
}  // namespace vault
