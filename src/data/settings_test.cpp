/*
 * Tests the settings readers: how each flag rule reads stored text, what a missing row yields,
 * whether the migration scripts seed the catalogue's defaults, and how the store reads, writes and
 * reports errors. The first two tests call the pure functions directly. The store tests run
 * against a freshly migrated profile from `ProfileTest`.
 */
#include "data/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/test_profile.h"
#include "storage/migration_steps.h"
#include "storage/migrations.h"

namespace data {
namespace {

// Each text is read under all three rules. Only "0" is off under kOffOnlyForZero, and only the
// exact text "1" is on under kOnlyOne. kOneOrTrue accepts "1" or "true" in any letter case.
// Spaces, a leading zero or other words never match a rule's special text.
TEST(FlagIsOnTest, EachRuleReadsTheStoredText) {
  struct Case {
    std::string_view text;
    bool off_only_for_zero, only_one, one_or_true;
  };
  const Case kCases[] = {
      {"1", true, true, true},       {"0", false, false, false},     {"true", true, false, true},
      {"TRUE", true, false, true},   {"tRuE", true, false, true},    {"false", true, false, false},
      {"", true, false, false},      {"no", true, false, false},     {" 1", true, false, false},
      {"01", true, false, false},    {"0 ", true, false, false},     {"yes", true, false, false},
      {"tru\xc3\xa9", true, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // `SCOPED_TRACE` above names the failing text, so one table row pinpoints which rule
    // disagreed.
    EXPECT_EQ(flag_is_on(FlagRule::kOffOnlyForZero, c.text), c.off_only_for_zero);
    EXPECT_EQ(flag_is_on(FlagRule::kOnlyOne, c.text), c.only_one);
    EXPECT_EQ(flag_is_on(FlagRule::kOneOrTrue, c.text), c.one_or_true);
  }
}

TEST(ReadFlagTest, MissingRowTakesTheReadersDefault) {
  // With no row, each setting's own default decides: ad blocking reads on and fingerprint blocking
  // reads off.
  EXPECT_TRUE(read_flag(settings::kAdBlockingEnabled, std::nullopt));
  EXPECT_FALSE(read_flag(settings::kFingerprintBlockingEnabled, std::nullopt));
  // `absent_as(false)` replaces only the default for a missing row. The stored "yes" on the next
  // line still reads on, which the table shows only kOffOnlyForZero does.
  EXPECT_FALSE(read_flag(settings::kHistoryAutoClearEnabled.absent_as(false), std::nullopt));
  EXPECT_TRUE(read_flag(settings::kHistoryAutoClearEnabled.absent_as(false), std::string("yes")));
  // A stored "true" reads off here, which under the table above happens only with kOnlyOne.
  EXPECT_FALSE(read_flag(settings::kPrivateMode, std::string("true")));
  EXPECT_TRUE(read_flag(settings::kVaultOfferSave, std::nullopt));
  EXPECT_FALSE(read_flag(settings::kVaultSaveHttpLogins, std::nullopt));
}

// The migrations seed their own copies of the catalogue's defaults: the new
// profile's rows, and the rows and values the ladder's scripts write.
TEST(SettingDefaultsTest, MigrationsSeedTheCataloguesDefaults) {
  // Both catalogues must list the same keys and values in the same order, because the loop
  // compares them index by index.
  ASSERT_EQ(storage::kNewProfileSettings.size(), kNewProfileSettings.size());
  for (std::size_t i = 0; i < kNewProfileSettings.size(); ++i) {
    SCOPED_TRACE(kNewProfileSettings[i].key);
    EXPECT_EQ(storage::kNewProfileSettings[i].first, kNewProfileSettings[i].key);
    EXPECT_EQ(storage::kNewProfileSettings[i].second, kNewProfileSettings[i].value);
  }
  // Builds the exact statement text expected in the script, so a change of spacing, quoting or
  // keyword case in the migration breaks the match.
  const auto insert = [](const SettingDefault& d) {
    return "INSERT OR IGNORE INTO settings (key, value) VALUES ('" + std::string(d.key) + "', '" +
           std::string(d.value) + "');";
  };
  const std::string step2(storage::migration_steps::kStep2);
  EXPECT_NE(step2.find(insert(default_of(settings::kHistoryRetentionDays))), std::string::npos);
  EXPECT_NE(step2.find(insert(default_of(settings::kHistoryAutoClearEnabled))), std::string::npos);
  const std::string step8(storage::migration_steps::kStep8);
  // Step 8 must open with an update that writes the home address's absent-value default to its
  // key.
  EXPECT_TRUE(step8.starts_with("UPDATE settings SET value = '" + std::string(settings::kHomeUrl.when_absent) +
                                "' WHERE key = '" + std::string(settings::kHomeUrl.key) + "'"));
}

class SettingsStoreTest : public testing::ProfileTest {};

TEST_F(SettingsStoreTest, ReadsStoredTextAndDefaultsForMissingRows) {
  // Removing the rows makes both readers fall back to their defaults instead of failing.
  sql("DELETE FROM settings WHERE key IN ('home_url', 'ad_blocking_enabled')");
  EXPECT_EQ(get_text(db(), settings::kHomeUrl).value(), "orvanta://manifest");
  EXPECT_TRUE(get_flag(db(), settings::kAdBlockingEnabled).value());

  // An empty stored text is a present row, so it reads back as empty rather than as the default.
  ASSERT_TRUE(set_setting(db(), "home_url", ""));
  ASSERT_TRUE(set_flag(db(), settings::kAdBlockingEnabled, false));
  EXPECT_EQ(get_text(db(), settings::kHomeUrl).value(), "");
  EXPECT_FALSE(get_flag(db(), settings::kAdBlockingEnabled).value());
  // `set_flag` stores false as the text "0".
  EXPECT_EQ(text("SELECT value FROM settings WHERE key = 'ad_blocking_enabled'"), "0");
}

TEST_F(SettingsStoreTest, ReadErrorsAreTheDatabasesMessage) {
  // With the table gone, `get_flag` fails and reports SQLite's message unchanged; `get_text` also
  // fails instead of answering a default.
  sql("DROP TABLE settings");
  const auto flag = get_flag(db(), settings::kAdBlockingEnabled);
  ASSERT_FALSE(flag);
  EXPECT_EQ(flag.error(), "no such table: settings");
  EXPECT_FALSE(get_text(db(), settings::kTheme));
}

}  // namespace
}  // namespace data
