/*
 * Table-driven tests of host classification and of the built-in domain lists. Each case runs under
 * SCOPED_TRACE, so a failure names its input. The cases cover case and white-space normalisation,
 * trailing dots, label boundaries, host entries that do not cover their parent, and empty input.
 * They also cover the precedence of the essential list, checked through detail::is_ad_tracker with
 * overlapping lists, and the shape of the lists themselves.
 */
#include "urlutil/host_classification.h"

#include <gtest/gtest.h>

#include <string>

#include "urlutil/domain_lists.h"

namespace urlutil {
namespace {

TEST(IsDraftTabUrlTest, AcceptsOnlyEmptyTextAndBareWebSchemes) {
  struct Case {
    std::string_view url;
    bool want;
  };
  const Case cases[] = {
      {"", true},
      {" \t\n\xE3\x80\x80", true},  // ideographic space is white space too
      {"HTTPS://", true},
      {"http:/", true},
      {"  https:/  ", true},
      {"http:", false},
      {"https://a", false},
      {"https:// ", true},  // trailing white space is trimmed first
      {"https:///", false},
      {"ftp://", false},
      {"about:blank", false},
      {"https", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(is_draft_tab_url(c.url), c.want);
  }
}

TEST(HostMatchesSuffixTest, RequiresLabelBoundary) {
  struct Case {
    std::string_view host;
    bool want;
  };
  // The second entry works like a host-only list entry: it covers its subdomains but not its
  // parent "example.org".
  constexpr std::string_view kDomains[] = {"example.com", "tr.example.org"};
  const Case cases[] = {
      {"example.com", true},
      {"ads.example.com", true},
      {"a.b.example.com", true},
      {"badexample.com", false},  // same tail, other label
      {"example.com.evil", false},
      {"tr.example.org", true},
      {"x.tr.example.org", true},
      {"example.org", false},  // the parent of a host entry
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(host_matches_suffix(c.host, kDomains), c.want);
  }
  // An empty list matches nothing, even a host that would match a listed domain.
  EXPECT_FALSE(host_matches_suffix("example.com", {}));
}

TEST(HostIsAdTrackerTest, NormalisesBeforeMatching) {
  struct Case {
    std::string_view host;
    bool want;
  };
  // "..." normalises to empty and is rejected before matching. " . . " is trimmed to ". ", and
  // then its trailing dot goes, leaving ". ", which is not empty but matches no entry.
  const Case cases[] = {
      {"doubleclick.net", true},
      {"stats.g.doubleclick.net", true},
      {"DoubleClick.NET", true},
      {"doubleclick.net.", true},
      {"doubleclick.net...", true},
      {"  doubleclick.net \n", true},
      {"notdoubleclick.net", false},
      {"doubleclick.network", false},
      {"tr.snapchat.com", true},
      {"snapchat.com", false},  // only the tracking host is listed
      {"", false},
      {"...", false},
      {" . . ", false},
      {"example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(host_is_ad_tracker(c.host), c.want);
  }
}

TEST(HostIsProtectionEssentialTest, MatchesListedHostsAndTheirSubdomains) {
  struct Case {
    std::string_view host;
    bool want;
  };
  const Case cases[] = {
      {"challenges.cloudflare.com", true},
      {"www.google.com", true},
      {"WWW.GOOGLE.COM.", true},
      {"x.www.google.com", true},
      {"google.com", false},  // the three-label entry does not cover its parent
      {"mail.google.com", false},
      {"rr3---sn-abc.googlevideo.com", true},
      {"js.stripe.com", true},
      {"stripe.com.evil.net", false},
      {"", false},
      {". .", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(host_is_protection_essential(c.host), c.want);
  }
}

TEST(HostIsAdTrackerTest, EssentialListWins) {
  constexpr std::string_view kTrackers[] = {"tracker.example"};
  // "login.tracker.example" lies under the tracker entry, so it matches both lists, and the
  // essential match decides.
  constexpr std::string_view kEssentials[] = {"login.tracker.example"};
  EXPECT_TRUE(detail::is_ad_tracker("ads.tracker.example", kTrackers, kEssentials));
  EXPECT_FALSE(detail::is_ad_tracker("login.tracker.example", kTrackers, kEssentials));
  // Hosts below an essential entry are exempt as well.
  EXPECT_FALSE(detail::is_ad_tracker("a.login.tracker.example", kTrackers, kEssentials));
}

TEST(DomainListsTest, EntriesAreNormalisedAndDistinct) {
  auto check = [](std::span<const std::string_view> domains) {
    for (size_t i = 0; i < domains.size(); ++i) {
      const std::string_view d = domains[i];
      SCOPED_TRACE(d);
      EXPECT_FALSE(d.empty());
      EXPECT_FALSE(d.starts_with('.') || d.ends_with('.'));
      // A hit here means an upper-case letter, a space or a slash got into an entry; find_first_of
      // returns npos only when none is present.
      EXPECT_EQ(d.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ /"), std::string_view::npos);
      // Each entry is compared with every earlier one, so a duplicate fails at its second
      // occurrence.
      for (size_t j = 0; j < i; ++j) EXPECT_NE(d, domains[j]);
    }
  };
  check(kAdTrackerDomains);
  check(kProtectionEssentialDomains);
  // Every built-in tracker entry is classified as a tracker, so no essential
  // entry silently cancels one.
  for (std::string_view d : kAdTrackerDomains) EXPECT_TRUE(host_is_ad_tracker(d)) << d;
  // Each essential entry must classify as essential as it stands, so normalisation must leave
  // every list entry unchanged.
  for (std::string_view d : kProtectionEssentialDomains) {
    EXPECT_TRUE(host_is_protection_essential(d)) << d;
  }
}

}  // namespace
}  // namespace urlutil
