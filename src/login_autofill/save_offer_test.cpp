/*
 * Tests the save-offer decision and the never-save list, using a fresh on-disk profile for each
 * case. Profile opens a database in a temporary directory and lets a case write settings. It marks
 * the vault configured by storing its salt and unlock-check keys before should_offer_save runs.
 * The table test checks both the returned decision and the exact log text. The second test checks
 * how appends normalise the never-save list and drop repeats.
 */
#include "login_autofill/save_offer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "data/settings.h"
#include "login_autofill/never_save.h"
#include "storage/test_support.h"
#include "vault/vault_settings.h"

namespace login_autofill {
namespace {

// A fresh profile.
struct Profile {
  Profile() {
    auto opened = storage::open_profile(dir.path() / "orvanta.db");
    EXPECT_TRUE(opened) << opened.error();
    db.emplace(std::move(*opened));
  }
  void configure_vault() {
    ASSERT_TRUE(vault::write_vault_setting(*db, vault::kKdfSaltKey, "salt"));
    ASSERT_TRUE(vault::write_vault_setting(*db, vault::kUnlockCheckKey, "check"));
  }
  void set(std::string_view key, std::string_view value) { ASSERT_TRUE(data::set_setting(*db, key, value)); }

  storage::testing::TempDir dir;
  std::optional<storage::Database> db;
};

TEST(SaveOfferTest, RefusalsAreLoggedWithTheHostOnly) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;
    bool configured;
    std::string host, page_url, password;
    std::string want_log;  // empty: an offer
  };
  const std::string prefix = "[core:vault.offer] no save offer for ";
  const Case cases[] = {
      {"offer on https", {}, true, "Example.com", "https://example.com/", "pw", ""},
      {"blank password", {}, true, "example.com", "https://example.com/", " \t", "example.com: empty password"},
      {"setting off before the vault is looked at", {{"vault_offer_save", "0"}}, false, "example.com",
       "https://example.com/", "pw", "example.com: offer-save setting off"},
      {"setting read as a word flag", {{"vault_offer_save", "TRUE"}}, true, "example.com", "https://x/", "pw", ""},
      {"not configured", {}, false, "example.com", "https://example.com/", "pw", "example.com: vault not configured"},
      {"unparseable host", {}, true, "https://", "https://example.com/", "pw", "https://: unparseable host"},
      {"never-save list", {{"vault_autofill_never_save_hosts", "a.example, WWW.Example.com ,"}}, true,
       "example.com:443", "https://example.com/", "pw", "example.com:443: host on never-save list"},
      {"http refused", {}, true, "example.com", "http://example.com/", "pw",
       "example.com: non-https page and save-on-http disabled"},
      {"upper-case HTTPS is not https", {}, true, "example.com", "HTTPS://example.com/", "pw",
       "example.com: non-https page and save-on-http disabled"},
      {"http allowed", {{"vault_save_http_logins", "True"}}, true, "example.com", "http://example.com/", "pw", ""},
      {"http allowed only by a word flag", {{"vault_save_http_logins", "yes"}}, true, "example.com", "", "pw",
       "example.com: non-https page and save-on-http disabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Profile per case keeps one case's settings and vault keys out of the next.
    Profile p;
    for (const auto& [key, value] : c.settings) p.set(key, value);
    if (c.configured) p.configure_vault();
    std::ostringstream log;
    auto offer = should_offer_save(*p.db, c.host, c.page_url, c.password, log);
    // No case expects a failure, so each result must hold a value before the decision and the log
    // are compared.
    ASSERT_TRUE(offer) << offer.error();
    EXPECT_EQ(*offer, c.want_log.empty());
    EXPECT_EQ(log.str(), c.want_log.empty() ? "" : prefix + c.want_log + "\n");
  }
}

TEST(SaveOfferTest, NeverSaveListIsKeptNormalisedWithoutRepeats) {
  Profile p;
  // The expected stored value shows the blank and unparseable seed entries dropped and "B.example"
  // lower-cased. Both appends collapse to a single "a.example", because the URL form reduces to
  // the same host.
  p.set("vault_autofill_never_save_hosts", "B.example,,  ,https://");
  ASSERT_TRUE(append_never_save_host(*p.db, "https://www.A.example/x"));
  ASSERT_TRUE(append_never_save_host(*p.db, "a.example"));
  EXPECT_EQ(storage::testing::query_text(*p.db, "SELECT value FROM settings WHERE key = 'vault_autofill_never_save_hosts'"),
            "b.example,a.example");
  // A blank host is rejected with an error rather than stored.
  const auto invalid = append_never_save_host(*p.db, "  ");
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error(), "invalid host");
}

}  // namespace
}  // namespace login_autofill
