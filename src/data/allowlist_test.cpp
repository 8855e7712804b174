#include "data/allowlist.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/settings.h"
#include "storage/test_support.h"

namespace data {
namespace {

TEST(NormalizeAllowlistHostTest, FoldsOrRejects) {
  struct Case {
    std::string_view input;
    std::optional<std::string_view> want;
  };
  const Case kCases[] = {
      {"example.com", "example.com"},
      {"Example.COM.", "example.com"},
      {"  example.com..\t", "example.com"},
      {"\u00a0example.com\u3000", "example.com"},  // Unicode white space, not only ASCII
      {"www.example.com", "www.example.com"},       // no "www." stripping
      {".example..com", ".example..com"},           // leading dots and empty labels pass
      {"xn--bcher-kva.example", "xn--bcher-kva.example"},
      {"", std::nullopt},
      {" . . ", std::nullopt},
      {"...", std::nullopt},
      {"example.com:8080", std::nullopt},
      {"example.com/path", std::nullopt},
      {"my_host.example", std::nullopt},
      {"b\u00fccher.example", std::nullopt},  // internationalised names are not converted
      {"exa mple.com", std::nullopt},
      {"example.com\xff", std::nullopt},  // invalid UTF-8
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input);
    const auto got = normalize_allowlist_host(c.input);
    if (c.want) {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, *c.want);
    } else {
      EXPECT_FALSE(got.has_value()) << *got;
    }
  }
}

TEST(ParseAllowlistTest, ReadsHandEditedValues) {
  struct Case {
    std::string_view stored;
    std::string_view want;  // in the storage form
  };
  const Case kCases[] = {
      {"", ""},
      {"b.com,a.com", "a.com,b.com"},
      {"b.com a.com\nc.com", "a.com,b.com,c.com"},
      {"a.com, ,,\n\nB.COM.,a.com", "a.com,b.com"},
      {"a.com\r\nb.com", "a.com,b.com"},  // the carriage return is trimmed off
      {"good.com,bad_host.com,other.org:80", "good.com"},
      {" , \n ", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(serialize_allowlist(parse_allowlist(c.stored)), c.want);
  }
}

// A real migrated profile, so the settings table is the one the service uses.
class AllowlistStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = storage::Database::open(dir_.path() / "orvanta.db");
    ASSERT_TRUE(opened) << opened.error();
    db_.emplace(std::move(*opened));
  }

  std::string stored() {
    return storage::testing::query_text(*db_, "SELECT value FROM settings WHERE key = 'ad_block_allowlist'");
  }

  storage::testing::TempDir dir_;
  std::optional<storage::Database> db_;
};

TEST_F(AllowlistStoreTest, MatchesExactHostsOnly) {
  ASSERT_TRUE(set_site_allowlisted(*db_, "News.Example.com.", true));
  EXPECT_EQ(stored(), "news.example.com");
  EXPECT_TRUE(is_site_allowlisted(*db_, "news.example.com"));
  EXPECT_TRUE(is_site_allowlisted(*db_, " NEWS.example.COM.. "));
  EXPECT_FALSE(is_site_allowlisted(*db_, "example.com"));
  EXPECT_FALSE(is_site_allowlisted(*db_, "a.news.example.com"));
  EXPECT_FALSE(is_site_allowlisted(*db_, "news.example.com:443"));
}

TEST_F(AllowlistStoreTest, RejectedHostWritesNothing) {
  ASSERT_TRUE(set_setting(*db_, "ad_block_allowlist", "z.com a.com"));
  ASSERT_TRUE(set_site_allowlisted(*db_, "bad_host.com", true));
  ASSERT_TRUE(set_site_allowlisted(*db_, "z.com/", false));
  EXPECT_EQ(stored(), "z.com a.com");  // not even rewritten in the storage form
}

TEST_F(AllowlistStoreTest, EveryChangeRewritesTheStorageForm) {
  ASSERT_TRUE(set_setting(*db_, "ad_block_allowlist", "Z.com a.com\nbad_one,a.com"));
  ASSERT_TRUE(set_site_allowlisted(*db_, "m.com", true));
  EXPECT_EQ(stored(), "a.com,m.com,z.com");
  ASSERT_TRUE(set_site_allowlisted(*db_, "q.com", false));  // removing an absent host still writes
  EXPECT_EQ(stored(), "a.com,m.com,z.com");
  for (std::string_view host : {"a.com", "m.com", "z.com"}) {
    ASSERT_TRUE(set_site_allowlisted(*db_, host, false));
  }
  EXPECT_EQ(stored(), "");
}

TEST_F(AllowlistStoreTest, MissingValueReadsAsEmpty) {
  ASSERT_TRUE(db_->exec("DELETE FROM settings WHERE key = 'ad_block_allowlist'"));
  EXPECT_FALSE(is_site_allowlisted(*db_, "a.com"));
  ASSERT_TRUE(set_site_allowlisted(*db_, "a.com", true));
  EXPECT_EQ(stored(), "a.com");
}

TEST_F(AllowlistStoreTest, ReadFailureIsFalseForQueriesAndAnErrorForChanges) {
  ASSERT_TRUE(db_->exec("DROP TABLE settings"));
  EXPECT_FALSE(is_site_allowlisted(*db_, "a.com"));
  const auto changed = set_site_allowlisted(*db_, "a.com", true);
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error(), "no such table: settings");
}

}  // namespace
}  // namespace data
