/*
 * Tests the PHC parser and verifier on strings built by make_phc for every Argon2 variant and
 * version, on varied costs, salts and lengths, on malformed input, and on costs that Argon2 itself
 * refuses.
 */
#include "vault/password_hash.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "vault/test_hashes.h"

namespace vault {
namespace {

using testing::make_phc;
using testing::without_version;

TEST(PasswordHashTest, VerifiesEveryVariantAndVersion) {
  struct Case {
    argon2_type type;
    std::uint32_t version;
  };
  static constexpr Case kCases[] = {
      {Argon2_d, ARGON2_VERSION_10},  {Argon2_d, ARGON2_VERSION_13},  {Argon2_i, ARGON2_VERSION_10},
      {Argon2_i, ARGON2_VERSION_13},  {Argon2_id, ARGON2_VERSION_10}, {Argon2_id, ARGON2_VERSION_13},
  };
  for (const Case& c : kCases) {
    const std::string phc = make_phc("right password 1", c.type, c.version);
    SCOPED_TRACE(phc);
    auto parsed = parse_password_hash(phc);
    ASSERT_TRUE(parsed) << parsed.error();
    // Type and version must be recovered exactly, or the rerun hash could not match.
    EXPECT_EQ(parsed->params.type, c.type);
    EXPECT_EQ(parsed->params.version, c.version);
    EXPECT_TRUE(verify_password(*parsed, "right password 1"));
    // A password differing in one character must fail.
    EXPECT_FALSE(verify_password(*parsed, "right password 2"));
  }
}

// libargon2's decoder would read a string without a version as version 16.
TEST(PasswordHashTest, StringWithoutVersionMeansNineteen) {
  const std::string v19 = without_version(make_phc("right password 1", Argon2_id, ARGON2_VERSION_13));
  // Stripping "v=" from a version-16 string makes it parse as version 19, so its hash no longer
  // matches.
  const std::string v16 = without_version(make_phc("right password 1", Argon2_id, ARGON2_VERSION_10));
  // Confirms the version field is really gone, so the test cannot pass vacuously.
  ASSERT_EQ(v19.find("v="), std::string::npos);
  auto parsed19 = parse_password_hash(v19);
  auto parsed16 = parse_password_hash(v16);
  ASSERT_TRUE(parsed19 && parsed16);
  EXPECT_TRUE(verify_password(*parsed19, "right password 1"));
  EXPECT_FALSE(verify_password(*parsed16, "right password 1"));
}

TEST(PasswordHashTest, UsesTheCostsSaltAndLengthTheStringEncodes) {
  struct Case {
    std::uint32_t memory_kib, passes, lanes;
    std::string_view salt;
    std::size_t hash_len;
  };
  // Lengths from 4 to 64 bytes and up to 4 lanes show that nothing is fixed to the vault's
  // 32-byte, one-lane setting.
  static constexpr Case kCases[] = {
      {8, 1, 1, "8bytes!!", 4},
      {256, 3, 2, "a longer salt of many bytes", 16},
      {512, 1, 4, "saltsaltsalt", 64},
  };
  for (const Case& c : kCases) {
    const std::string phc = make_phc("pw", Argon2_i, ARGON2_VERSION_13, c.memory_kib, c.passes, c.lanes, c.salt,
                                     c.hash_len);
    SCOPED_TRACE(phc);
    auto parsed = parse_password_hash(phc);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->hash.size(), c.hash_len);
    // Compared after decoding: the parsed salt is the raw text given to make_phc.
    EXPECT_EQ(parsed->salt, c.salt);
    EXPECT_TRUE(verify_password(*parsed, "pw"));
  }
}

TEST(PasswordHashTest, RefusesMalformedStrings) {
  // Each string breaks the format in one place; m=99999999999 overflows 32 bits and fails
  // parse_u32.
  static constexpr std::string_view kBad[] = {
      "",
      "argon2id$v=19$m=64,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaA",      // no leading '$'
      "$scrypt$v=19$m=64,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaA",       // other algorithm
      "$argon2x$v=19$m=64,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaA",
      "$argon2id$v=18$m=64,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaA",     // unknown version
      "$argon2id$v=19$t=2,m=64,p=1$c2FsdHNhbHRzYWx0$aGFzaA",     // parameters out of order
      "$argon2id$v=19$m=64,t=2$c2FsdHNhbHRzYWx0$aGFzaA",         // lanes missing
      "$argon2id$v=19$m=064,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaA",    // leading zero
      "$argon2id$v=19$m=99999999999,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaA",
      "$argon2id$v=19$m=64,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaA==",   // padded hash
      "$argon2id$v=19$m=64,t=2,p=1$c2Fsd!$aGFzaA",               // bad salt
      "$argon2id$v=19$m=64,t=2,p=1$c2FsdHNhbHRzYWx0$",           // empty hash
      "$argon2id$v=19$m=64,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaA$x",   // extra part
  };
  for (std::string_view phc : kBad) {
    SCOPED_TRACE(phc);
    auto parsed = parse_password_hash(phc);
    ASSERT_FALSE(parsed);
    EXPECT_TRUE(parsed.error().starts_with("invalid password hash: ")) << parsed.error();
  }
}

TEST(PasswordHashTest, ParametersLibargonRefusesCountAsMismatch) {
  // m=1 passes the parser, which sets no lower bounds, but run_argon2 then fails, and
  // verify_password reports that as a mismatch rather than an error.
  auto parsed = parse_password_hash("$argon2id$v=19$m=1,t=1,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2g");
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_FALSE(verify_password(*parsed, "pw"));
}

}  // namespace
}  // namespace vault
