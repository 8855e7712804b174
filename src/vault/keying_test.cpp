/*
 * Tests the keying functions against a real profile database: the password rules, the Argon2 key
 * against a fixed reference, salt validation, unlocking through the check and through legacy
 * hashes, and the all-or-nothing writes of setup and reset. Fixture tests open their database in
 * the fixture's TempDir in SetUp; the password-rule and derivation tests need none.
 */
#include "vault/keying.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "storage/test_support.h"
#include "base/base64.h"
#include "vault/key_derivation.h"
#include "vault/test_hashes.h"
#include "vault/vault_settings.h"

namespace vault {
namespace {

using storage::testing::query_text;

class KeyingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = storage::open_profile(dir_.path() / "orvanta.db");
    ASSERT_TRUE(opened) << opened.error();
    db_.emplace(std::move(*opened));
  }

  // Writes a setting directly, bypassing setup, to build vault states that setup would never
  // produce.
  void put(std::string_view key, std::string_view value) {
    auto ok = write_vault_setting(*db_, key, value);
    ASSERT_TRUE(ok) << ok.error();
  }
  std::string setting(std::string_view key) {
    return query_text(*db_, fmt::format("SELECT value FROM vault_settings WHERE key = '{}'", key));
  }

  storage::testing::TempDir dir_;
  std::optional<storage::Database> db_;
  VaultSession session_;
};

TEST(MasterPasswordTest, CountsCharactersAndNeedsALetterAndAnAsciiDigit) {
  struct Case {
    std::string_view password, error;
  };
  // Lengths count characters, not bytes. Seven two-byte letters plus a digit make 15 bytes but 8
  // characters and pass, while three plus a digit make 7 bytes and only 4 characters. Three
  // three-byte letters and five digits give 8 characters.
  static constexpr Case kCases[] = {
      {"abcdefg1", ""},
      {"abcdef1", "Master password must be at least 8 characters"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" "1", ""},  // 7 x e-acute + 1: 15 bytes
      {"\xC3\xA9\xC3\xA9\xC3\xA9" "1", "Master password must be at least 8 characters"},  // 7 bytes, 4 chars
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" "12345", ""},  // CJK letters are alphabetic
      {"abcdefg\xD9\xA3", "Master password must mix letters and numbers"},  // Arabic-Indic three
      {"abcdefgh", "Master password must mix letters and numbers"},
      {"12345678", "Master password must mix letters and numbers"},
      {"1234567!", "Master password must mix letters and numbers"},
      {"!!!!!!a1", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.password);
    auto ok = check_master_password(c.password);
    EXPECT_EQ(ok ? "" : ok.error(), c.error);
  }
}

// Reference value from the argon2 command-line tool:
//   echo -n "Correct horse 1" | argon2 0123456789abcdef -id -v 13 -k 16384 -t 2 -p 1 -l 32 -r
TEST(KeyDerivationTest, MatchesArgon2idWithTheVaultParameters) {
  // The salt is exactly 16 raw bytes, the smallest derive_vault_key accepts.
  auto key = derive_vault_key("Correct horse 1", base::base64_encode("0123456789abcdef"));
  ASSERT_TRUE(key) << key.error();
  std::string hex;
  for (std::uint8_t b : key->bytes()) hex += fmt::format("{:02x}", b);
  EXPECT_EQ(hex, "7a90657b8fcbf45879a317a2e0c86e22f43934fc78b299f705948b0ccd7e1fe1");
}

TEST(KeyDerivationTest, RefusesBadSalts) {
  // 15 bytes, one under the minimum.
  EXPECT_EQ(derive_vault_key("pw", base::base64_encode("fifteen bytes!!")).error(), "vault salt too short");
  // Unpadded Base64 is refused by the salt decoder; only the prefix is fixed, and the rest is the
  // decoder's message.
  auto bad = derive_vault_key("pw", "MDEyMzQ1Njc4OWFiY2RlZg");
  ASSERT_FALSE(bad);
  EXPECT_TRUE(bad.error().starts_with("invalid vault salt: ")) << bad.error();
}

TEST_F(KeyingTest, UnlockCheckProvesTheKey) {
  ASSERT_TRUE(setup(*db_, session_, "Setup pass 1", "Setup pass 1"));
  EXPECT_TRUE(session_.is_unlocked());
  session_.lock();
  EXPECT_EQ(unlock(*db_, session_, "Setup pass 2").error(), "Incorrect master password");
  EXPECT_FALSE(session_.is_unlocked());
  ASSERT_TRUE(unlock(*db_, session_, "Setup pass 1"));
  EXPECT_TRUE(session_.is_unlocked());
}

TEST_F(KeyingTest, DamagedUnlockCheck) {
  // No setup runs here: only a salt and the check under test are stored, so no password can open
  // any of these checks.
  put(kKdfSaltKey, base::base64_encode("0123456789abcdef"));
  struct Case {
    std::string check;
    std::string_view error_prefix;
  };
  // A real check is 12 nonce bytes, 16 text bytes and a 16-byte tag, which is 44 bytes or 60
  // characters. 12 bytes hit the length guard, while 13 and 44 bytes reach open and fail as a
  // wrong key.
  const Case kCases[] = {
      {"not base64!", "invalid unlock check: "},
      {base::base64_encode(std::string(12, 'n')), "invalid unlock check"},
      {base::base64_encode(std::string(13, 'n')), "Incorrect master password"},  // shorter than the tag
      {base::base64_encode(std::string(44, 'n')), "Incorrect master password"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.check);
    put(kUnlockCheckKey, c.check);
    auto ok = unlock(*db_, session_, "Correct horse 1");
    ASSERT_FALSE(ok);
    EXPECT_TRUE(ok.error().starts_with(c.error_prefix)) << ok.error();
    EXPECT_FALSE(session_.is_unlocked());
  }
}

// Vaults from before the unlock check: every variant and version, written by
// libargon2's own encoder.
TEST_F(KeyingTest, LegacyHashUnlocksAndGainsAnUnlockCheck) {
  struct Case {
    argon2_type type;
    std::uint32_t version;
    bool drop_version;
  };
  static constexpr Case kCases[] = {
      {Argon2_d, ARGON2_VERSION_10, false},  {Argon2_d, ARGON2_VERSION_13, false},
      {Argon2_i, ARGON2_VERSION_10, false},  {Argon2_i, ARGON2_VERSION_13, false},
      {Argon2_id, ARGON2_VERSION_10, false}, {Argon2_id, ARGON2_VERSION_13, false},
      {Argon2_id, ARGON2_VERSION_13, true},
  };
  for (const Case& c : kCases) {
    // Costs of 128 KiB, 2 passes and 2 lanes with a 24-byte hash differ from the vault's own, so
    // verification must use what the string encodes.
    std::string phc = testing::make_phc("Legacy pass 42", c.type, c.version, 128, 2, 2, "legacy-salt", 24);
    if (c.drop_version) phc = testing::without_version(phc);
    SCOPED_TRACE(phc);
    // Reset clears the previous case's settings, including its check.
    ASSERT_TRUE(reset(*db_, session_));
    put(kKdfSaltKey, base::base64_encode("0123456789abcdef"));
    put(kPasswordHashKey, phc);

    EXPECT_EQ(unlock(*db_, session_, "Legacy pass 43").error(), "Incorrect master password");
    // A failed legacy unlock writes no check.
    EXPECT_EQ(setting(kUnlockCheckKey), "<none>");

    ASSERT_TRUE(unlock(*db_, session_, "Legacy pass 42"));
    EXPECT_TRUE(session_.is_unlocked());
    // 60 characters: the Base64 of a new 44-byte check.
    EXPECT_EQ(setting(kUnlockCheckKey).size(), 60u);
    EXPECT_EQ(setting(kPasswordHashKey), phc);

    // Now the check path runs, and it must accept and refuse the same passwords the hash did.
    session_.lock();
    EXPECT_EQ(unlock(*db_, session_, "Legacy pass 43").error(), "Incorrect master password");
    EXPECT_TRUE(unlock(*db_, session_, "Legacy pass 42"));
  }
}

TEST_F(KeyingTest, LegacyHashThatDoesNotParse) {
  put(kKdfSaltKey, base::base64_encode("0123456789abcdef"));
  put(kPasswordHashKey, "$argon2id$m=64$broken");
  auto ok = unlock(*db_, session_, "Legacy pass 42");
  ASSERT_FALSE(ok);
  EXPECT_TRUE(ok.error().starts_with("invalid password hash: ")) << ok.error();
}

// Setup stores salt and unlock check together, reset deletes entries and
// settings together: a failing later write leaves the vault as it was.
TEST_F(KeyingTest, AFailingWriteLeavesTheVaultAsItWas) {
  // The salt insert succeeds and only the check insert is refused, so an absent salt afterwards
  // shows the whole transaction was rolled back.
  storage::testing::refuse_writes(*db_, "INSERT ON vault_settings", "new.key = 'unlock_check'");
  auto set_up = setup(*db_, session_, "Setup pass 1", "Setup pass 1");
  ASSERT_FALSE(set_up);
  EXPECT_EQ(set_up.error(), "write refused");
  EXPECT_EQ(setting(std::string(kKdfSaltKey)), "<none>");
  EXPECT_FALSE(session_.is_unlocked());

  ASSERT_TRUE(db_->exec("DROP TRIGGER refuse_INSERT_ON_vault_settings"));
  ASSERT_TRUE(setup(*db_, session_, "Setup pass 1", "Setup pass 1"));
  // An entry gives reset something to delete before its settings delete is refused.
  ASSERT_TRUE(db_->exec("INSERT INTO vault_entries VALUES ('e1', x'00', x'00', '', '')"));
  storage::testing::refuse_writes(*db_, "DELETE ON vault_settings");
  auto reset_vault = reset(*db_, session_);
  ASSERT_FALSE(reset_vault);
  EXPECT_EQ(reset_vault.error(), "write refused");
  // The entries delete ran first, yet the row remains, and the session stays unlocked.
  EXPECT_EQ(query_text(*db_, "SELECT count(*) FROM vault_entries"), "1");
  EXPECT_NE(setting(std::string(kKdfSaltKey)), "<none>");
  EXPECT_TRUE(session_.is_unlocked());
}

}  // namespace
}  // namespace vault
