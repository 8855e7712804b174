/*
 * Tests host normalisation case by case, the DNS length limits, the reading of hand-edited
 * allowlist values, and the store functions on a freshly migrated profile, including a dropped
 * settings table. A last table shows how allowlist_rule_exceptions reads the same stored text
 * differently from parse_allowlist.
 */
#include "data/allowlist.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
      // The streamed *got is only evaluated when the check fails, that is when a value was
      // returned.
      EXPECT_FALSE(got.has_value()) << *got;
    }
  }
}

// `labels` joined with dots.
std::string dotted(std::initializer_list<std::string_view> labels) {
  std::string out;
  for (std::string_view label : labels) {
    out += label;
    out += '.';
  }
  // Drops the dot added after the last label; the list must not be empty.
  out.pop_back();
  return out;
}

// A name longer than DNS allows is as unusable as one with a colon: it never
// names a site, and every content-blocking rule would carry it.
TEST(NormalizeAllowlistHostTest, RejectsNamesBeyondDnsLimits) {
  const std::string label63(63, 'a');
  const std::string label64(64, 'a');
  // 4 labels of 63 and 3 dots: 255 characters; cut to 253 and 254.
  const std::string name255 = dotted({label63, label63, label63, label63});
  struct Case {
    std::string input;
    bool accepted;
  };
  // Labels of 63 pass and 64 fail in any position; whole names of 253 pass and 254 fail, trailing
  // dots aside; the last two inputs are over a mebibyte long.
  const Case kCases[] = {
      {dotted({label63, "com"}), true},
      {dotted({label64, "com"}), false},
      {dotted({"www", label64}), false},
      {dotted({"a", label64, "com"}), false},
      {name255.substr(0, 253), true},
      {name255.substr(0, 253) + "...", true},  // trailing dots do not count
      {name255.substr(0, 254), false},
      {dotted({"", name255.substr(0, 252)}), true},  // a leading dot, 253 in all
      {std::string(1 << 20, 'x'), false},
      {std::string(1 << 20, '.') + "example.com", false},
  };
  for (const Case& c : kCases) {
    // Only the first 80 characters go into the trace, so the long inputs are not printed whole.
    SCOPED_TRACE(c.input.substr(0, 80) + " (" + std::to_string(c.input.size()) + " bytes)");
    EXPECT_EQ(normalize_allowlist_host(c.input).has_value(), c.accepted);
  }
  // The middle piece built around label64 has a 64-character label, so parse_allowlist drops just
  // that host.
  EXPECT_EQ(serialize_allowlist(parse_allowlist(dotted({"a.com,", label64, "com,b.com"}))), "a.com,b.com");
}

TEST(ParseAllowlistTest, ReadsHandEditedValues) {
  struct Case {
    std::string_view stored;
    std::string_view want;  // in the storage form
  };
  // Each value is parsed and serialised again: order is sorted, duplicates and case variants
  // merge, empty pieces vanish and invalid hosts drop out.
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
    // A migrated profile in a temporary directory; db_ is optional because a Database exists only
    // once opening succeeds.
    auto opened = storage::open_profile(dir_.path() / "orvanta.db");
    ASSERT_TRUE(opened) << opened.error();
    db_.emplace(std::move(*opened));
  }

  std::string stored() {
    // Raw stored text, so the tests see whether a call rewrote it.
    return storage::testing::query_text(*db_, "SELECT value FROM settings WHERE key = 'ad_block_allowlist'");
  }

  storage::testing::TempDir dir_;
  std::optional<storage::Database> db_;
};

TEST_F(AllowlistStoreTest, MatchesExactHostsOnly) {
  // The host is normalised before being stored and before matching, but its parent, a subdomain
  // and a host with a port never match.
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
  // Neither refused host causes a read or write, so the hand-edited spacing survives.
  EXPECT_EQ(stored(), "z.com a.com");  // not even rewritten in the storage form
}

TEST_F(AllowlistStoreTest, EveryChangeRewritesTheStorageForm) {
  // The first change rewrites the hand-edited value: "Z.com" is lower-cased, the repeat merged and
  // "bad_one" dropped.
  ASSERT_TRUE(set_setting(*db_, "ad_block_allowlist", "Z.com a.com\nbad_one,a.com"));
  ASSERT_TRUE(set_site_allowlisted(*db_, "m.com", true));
  EXPECT_EQ(stored(), "a.com,m.com,z.com");
  ASSERT_TRUE(set_site_allowlisted(*db_, "q.com", false));  // removing an absent host still writes
  EXPECT_EQ(stored(), "a.com,m.com,z.com");
  for (std::string_view host : {"a.com", "m.com", "z.com"}) {
    ASSERT_TRUE(set_site_allowlisted(*db_, host, false));
  }
  // Removing every host stores the empty text.
  EXPECT_EQ(stored(), "");
}

TEST_F(AllowlistStoreTest, MissingValueReadsAsEmpty) {
  // With the row gone, queries answer false and the first change writes the value anew.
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
  // The store's error text is passed up unchanged.
  EXPECT_EQ(changed.error(), "no such table: settings");
}

TEST(AllowlistRuleExceptionsTest, SplitsAtCommasAndLineFeedsOnly) {
  struct Case {
    std::string_view stored;
    std::vector<std::string> want;
  };
  // Unlike parse_allowlist, spaces do not split, case and repeats are kept, and an invalid byte
  // becomes U+FFFD instead of the piece being dropped.
  const Case kCases[] = {
      {"", {}},
      {" , ,,\n\n ", {}},
      {"b.example,\n  a.example \t", {"b.example", "a.example"}},
      {"a.example\r\nb.example", {"a.example", "b.example"}},
      {"a.example b.example", {"a.example b.example"}},  // a space does not split
      {"B.example,b.example,b.example", {"B.example", "b.example", "b.example"}},  // kept as stored
      {"\u2003a.example\u00a0", {"a.example"}},
      {"x\xff.example", {"x\uFFFD.example"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(allowlist_rule_exceptions(c.stored), c.want);
  }
}

}  // namespace
}  // namespace data
