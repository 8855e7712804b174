/*
 * Tests the vault page data against a real profile database in a temporary directory. The cases
 * cover a fresh profile, a locked or poisoned session, an unlocked listing ordered newest first, a
 * damaged row, the embedding of INIT into the document and reply, and the strict payload decoder.
 * Entries are stored with a fixed key, and the session gets that key only where a test needs it
 * unlocked.
 */
#include "rpc/json.h"
#include "internal_pages/vault_page.h"

#include <gtest/gtest.h>

#include "base/base64.h"
#include "rpc/json_writer.h"
#include "storage/test_support.h"
#include "vault/entry_store.h"
#include "vault/summary_json.h"

namespace internal_pages {
namespace {

using namespace vault;

constexpr std::string_view kPlaceholder = "{{init_b64}}";

// Counts non-overlapping occurrences, stepping past each match.
std::size_t count_of(std::string_view text, std::string_view token) {
  std::size_t n = 0;
  for (auto at = text.find(token); at != std::string_view::npos; at = text.find(token, at + token.size())) ++n;
  return n;
}

// A key of one byte repeated, so tests can make distinct keys from small numbers.
VaultKey key_of(std::uint8_t byte) {
  std::array<std::uint8_t, VaultKey::kSize> bytes;
  bytes.fill(byte);
  return VaultKey(bytes);
}

// A login entry with the given title, one text field and one secret field.
VaultEntry login(std::string title) {
  return VaultEntry{"", std::move(title), "https://example.com/login", {{"f1", "User", "bob", "text"},
                                                                          {"f2", "", "s3cret", "secret"}},
                    "notes", {"example.net"}, "", ""};
}

// The Base64 text the page's INIT_B64 statement holds, decoded.
std::string embedded_init(std::string_view html) {
  constexpr std::string_view kStatement = "const INIT_B64 = \"";
  const auto from = html.find(kStatement);
  // An empty result, unlike any INIT text, marks a missing or undecodable statement.
  if (from == std::string_view::npos) return "";
  const auto start = from + kStatement.size();
  auto decoded = base::base64_decode(html.substr(start, html.find('"', start) - start));
  return decoded ? *decoded : "";
}

class VaultPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own profile database in a fresh temporary directory.
    auto opened = storage::open_profile(dir_.path() / "orvanta.db");
    ASSERT_TRUE(opened) << opened.error();
    db_.emplace(std::move(*opened));
  }

  void configure() {
    // These two settings rows are enough for the page data to report the vault configured.
    ASSERT_TRUE(db_->exec("INSERT INTO vault_settings (key, value) VALUES ('kdf_salt', 's'), ('unlock_check', 'c')"));
  }

  std::string init_text(std::string status = "", bool ok = true, std::optional<VaultEntry> edit = std::nullopt) {
    auto init = build_vault_page_init(*db_, session_, std::move(status), ok, std::move(edit));
    EXPECT_TRUE(init) << init.error();
    if (!init) return "";
    auto text = write_vault_page_init(*init);
    EXPECT_TRUE(text) << text.error();
    return text ? *text : "";
  }

  storage::testing::TempDir dir_;
  std::optional<storage::Database> db_;
  VaultSession session_;
  // The key entries are written with; the session holds it only after store_key.
  VaultKey key_ = key_of(9);
};

TEST_F(VaultPageTest, FreshProfile) {
  EXPECT_EQ(init_text(),
            R"({"configured":false,"unlocked":false,"entry_count":0,"entries":[],"unreadable_entry_ids":[],"edit_entry":null,)"
            R"("status_message":"","status_ok":true})");
}

TEST_F(VaultPageTest, LockedVaultCountsRowsButListsNone) {
  configure();
  // Written under key_ while the session holds no key, so the page counts them but cannot list
  // them.
  for (const char* title : {"a", "b", "c"}) ASSERT_TRUE(upsert_entry(*db_, key_, login(title)));
  EXPECT_EQ(init_text("Incorrect master password", false),
            R"({"configured":true,"unlocked":false,"entry_count":3,"entries":[],"unreadable_entry_ids":[],"edit_entry":null,)"
            R"("status_message":"Incorrect master password","status_ok":false})");
  // A poisoned session also gives unlocked false and no entries.
  session_.poison();
  EXPECT_EQ(init_text(), R"({"configured":true,"unlocked":false,"entry_count":3,"entries":[],"unreadable_entry_ids":[],"edit_entry":null,)"
                         R"("status_message":"","status_ok":true})");
}

TEST_F(VaultPageTest, UnlockedVaultListsSummariesNewestFirstAndTheEditedEntry) {
  configure();
  ASSERT_TRUE(session_.store_key(key_, "s"));
  auto older = upsert_entry(*db_, key_, login("older"));
  // A title of "</script>" needs no escaping here, since INIT reaches the page only as Base64.
  auto newer = upsert_entry(*db_, key_, login("</script>"));
  ASSERT_TRUE(older && newer);
  // This makes the first entry the oldest row, so it is listed after the second.
  ASSERT_TRUE(db_->exec("UPDATE vault_entries SET updated_at = '1' WHERE id = '" + older->id + "'"));
  const std::string want = R"({"configured":true,"unlocked":true,"entry_count":2,"entries":[)" +
                           rpc::to_json_text(to_json(summarize_entry(*newer))) + "," +
                           rpc::to_json_text(to_json(summarize_entry(*older))) +
                           R"(],"unreadable_entry_ids":[],"edit_entry":)" +
                           rpc::to_json_text(to_json(*older)) + R"(,"status_message":"Saved ✓","status_ok":true})";
  // A non-ASCII status message is written as UTF-8 text, not escaped.
  EXPECT_EQ(init_text("Saved ✓", true, *older), want);
}

// The page lists the readable entries and names the damaged row, so that
// it can be deleted on its own.
TEST_F(VaultPageTest, DamagedRowIsNamedBesideTheReadableEntries) {
  configure();
  auto good = upsert_entry(*db_, key_, login("a"));
  auto bad = upsert_entry(*db_, key_, login("b"));
  ASSERT_TRUE(good && bad);
  // A one-byte nonce makes that row unreadable under the key while its id remains.
  ASSERT_TRUE(db_->exec("UPDATE vault_entries SET nonce = X'00' WHERE id = '" + bad->id + "'"));
  ASSERT_TRUE(session_.store_key(key_, "s"));
  auto init = build_vault_page_init(*db_, session_, "", true, std::nullopt);
  ASSERT_TRUE(init) << init.error();
  // The count includes the damaged row, though the listing leaves it out.
  EXPECT_EQ(init->entry_count, 2);
  EXPECT_EQ(init->entries_json, rpc::to_json_text(to_json(summarize_entry(*good))));
  EXPECT_EQ(init->unreadable_ids, std::vector<std::string>{bad->id});
  auto text = write_vault_page_init(*init);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find(R"("unreadable_entry_ids":[")" + bad->id + R"("],)"), std::string::npos) << *text;
}

TEST_F(VaultPageTest, DocumentEmbedsInitOnceAndTheReplyCarriesIt) {
  // The template has exactly one slot before any filling.
  EXPECT_EQ(count_of(vault_page_template(), kPlaceholder), 1u);
  EXPECT_TRUE(vault_page_template().starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n"));
  configure();
  ASSERT_TRUE(session_.store_key(key_, "s"));
  auto saved = upsert_entry(*db_, key_, login("</script><b>&amp;"));
  ASSERT_TRUE(saved);
  auto init = build_vault_page_init(*db_, session_, "ok", true, *saved);
  ASSERT_TRUE(init);
  auto html = render_vault_page_html(*init);
  ASSERT_TRUE(html);
  EXPECT_EQ(count_of(*html, kPlaceholder), 0u);
  // The title's closing tag does not appear: it is inside the Base64.
  EXPECT_EQ(count_of(*html, "</script>"), 2u);  // the two script elements' own ends
  EXPECT_EQ(embedded_init(*html), *write_vault_page_init(*init));

  auto reply = render_vault_page_reply(*init);
  ASSERT_TRUE(reply);
  rpc::Json expected = rpc::Json::object();
  expected["html"] = *html;
  // The reply written directly must equal the compact JSON of {"html": document}.
  EXPECT_EQ(*reply, rpc::to_json_text(expected));
}

TEST(DecodePayloadTest, StrictBase64ThenOneJsonText) {
  struct Case {
    std::string b64;
    std::string want;  // the value as compact JSON, or "error: " and the start of the message
  };
  // Missing padding, non-canonical text, white space inside or after the text, non-JSON bytes and
  // a second JSON value all fail. The empty payload fails with a message of any start, and JSON
  // white space around the value is accepted.
  const Case cases[] = {
      {base::base64_encode(R"({"id":"x"})"), R"({"id":"x"})"},
      {base::base64_encode("42"), "42"},
      {base::base64_encode(" [true, null] "), "[true,null]"},
      {base::base64_encode(R"({"masterPassword":"pässwörd 1"})"), R"({"masterPassword":"pässwörd 1"})"},
      {"%%%", "error: invalid base64 length"},
      {"NDI", "error: invalid base64 length"},
      {"NDJ=", "error: non-canonical base64"},
      {"N I=", "error: invalid base64 character"},
      {"NDI=\n", "error: invalid base64 length"},
      {base::base64_encode("not json"), "error: syntax error"},
      {base::base64_encode("1 2"), "error: trailing characters"},
      {"", "error: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b64);
    auto value = decode_vault_payload(c.b64);
    if (c.want.starts_with("error: ")) {
      ASSERT_FALSE(value) << value->dump();
      // The message is matched by its start, after the seven-character "error: " prefix.
      EXPECT_TRUE(value.error().starts_with(c.want.substr(7))) << value.error();
    } else {
      ASSERT_TRUE(value) << value.error();
      EXPECT_EQ(value->dump(), c.want);
    }
  }
}

}  // namespace
}  // namespace internal_pages
