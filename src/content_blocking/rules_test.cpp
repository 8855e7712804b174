/*
 * Checks build_rules over the built-in lists: how the two switches set the count and category of
 * rules, where each source begins and ends, that every rule carries the allowlist unchanged, and
 * that filters are well-formed, unique and never on an essential host. A last test feeds
 * detail::build_rules_from made-up sources holding essential hosts to show they are skipped.
 */
#include "content_blocking/rules.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rpc/json.h"
#include "urlutil/host_classification.h"

namespace content_blocking {
namespace {

std::vector<std::string> categories(const std::vector<ContentBlockRule>& rules) {
  std::vector<std::string> out;
  for (const auto& r : rules) out.push_back(r.category);
  return out;
}

TEST(BuildRulesTest, CountsAndOrderFollowTheSwitches) {
  struct Case {
    bool ad, fp;
    std::size_t ads_domains, fingerprint, ads_paths;
  };
  constexpr Case kCases[] = {
      {true, false, 60, 0, 3},
      {true, true, 60, 3, 3},
      {false, true, 0, 0, 0},  // fingerprint blocking rides on ad blocking
      {false, false, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(fmt::format("ad={} fp={}", c.ad, c.fp));
    const auto rules = build_rules({.allowlist = {}, .ad_blocking = c.ad, .fingerprint_blocking = c.fp});
    // Expected categories in output order: ad domains, then fingerprinting domains, then ad paths;
    // with ad blocking off all three counts are zero.
    std::vector<std::string> want(c.ads_domains, "ads");
    want.insert(want.end(), c.fingerprint, "fingerprint");
    want.insert(want.end(), c.ads_paths, "ads");
    EXPECT_EQ(categories(rules), want);
    for (std::size_t i = 0; i < rules.size(); ++i) {
      // Rules from the path list come last and are the only ones without the closing "^".
      const bool is_path_rule = i >= c.ads_domains + c.fingerprint;
      EXPECT_EQ(rules[i].url_filter.ends_with('^'), !is_path_rule) << rules[i].url_filter;
    }
  }
}

TEST(BuildRulesTest, SourcesKeepTheirListedOrder) {
  const auto rules = build_rules({.allowlist = {}, .ad_blocking = true, .fingerprint_blocking = true});
  // 60 ad domains, 3 fingerprinting domains and 3 paths; the checked indices are the first and
  // last entries of each source.
  ASSERT_EQ(rules.size(), 66u);
  EXPECT_EQ(rules.front().url_filter, "||doubleclick.net^");
  EXPECT_EQ(rules[59].url_filter, "||track.hubspot.com^");
  EXPECT_EQ(rules[60].url_filter, "||fpjs.io^");
  EXPECT_EQ(rules[63].url_filter, "||google.com/pagead/");
  EXPECT_EQ(rules[64].url_filter, "||t.co/i/adsct");
  EXPECT_EQ(rules[65].url_filter, "||yandex.ru/ads/");
}

TEST(BuildRulesTest, EveryRuleCarriesTheWholeAllowlist) {
  // Listed out of order, so the check shows the allowlist is copied as given, not sorted.
  const std::vector<std::string> allowlist = {"z.example", "a.example"};
  const auto rules = build_rules({.allowlist = allowlist, .ad_blocking = true, .fingerprint_blocking = true});
  for (const auto& r : rules) {
    SCOPED_TRACE(r.url_filter);
    EXPECT_EQ(r.excluded_domains, allowlist);
  }
}

bool is_lower_case_host(std::string_view host) {
  // Requires at least one dot, and every label, including the one after the last dot, must be
  // non-empty and made of lower-case letters, digits and inner hyphens; "a.com." fails on its
  // empty last label.
  if (host.empty() || host.find('.') == std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= host.size()) {
    const std::size_t end = std::min(host.find('.', start), host.size());
    const std::string_view label = host.substr(start, end - start);
    if (label.empty() || label.front() == '-' || label.back() == '-') return false;
    for (char ch : label) {
      if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-')) return false;
    }
    start = end + 1;
  }
  return true;
}

// The host a filter anchors at, and whether it is a whole-domain rule; empty
// when the filter is malformed.
std::pair<std::string, bool> filter_host(std::string_view filter) {
  // For example "||t.co/i/adsct" gives {"t.co", false} and "||doubleclick.net^" gives
  // {"doubleclick.net", true}; a malformed filter gives an empty host, which is_lower_case_host
  // then rejects.
  if (!filter.starts_with("||")) return {};
  filter.remove_prefix(2);
  if (filter.ends_with('^')) {
    filter.remove_suffix(1);
    return {std::string(filter), true};
  }
  const std::size_t slash = filter.find('/');
  if (slash == std::string_view::npos) return {};
  return {std::string(filter.substr(0, slash)), false};
}

TEST(BuildRulesTest, FiltersAreWellFormedUniqueAndNeverEssential) {
  const auto rules = build_rules({.allowlist = {}, .ad_blocking = true, .fingerprint_blocking = true});
  std::vector<std::string> domain_hosts;
  std::set<std::string> filters;
  for (const auto& r : rules) {
    SCOPED_TRACE(r.url_filter);
    const auto [host, whole_domain] = filter_host(r.url_filter);
    EXPECT_TRUE(is_lower_case_host(host)) << "host: " << host;
    EXPECT_FALSE(urlutil::host_is_protection_essential(host));
    // insert reports false for a filter already seen.
    EXPECT_TRUE(filters.insert(r.url_filter).second) << "repeated";
    if (whole_domain) domain_hosts.push_back(host);
  }
  const std::vector<std::string_view> blocked_hosts(domain_hosts.begin(), domain_hosts.end());
  // No domain rule is swallowed by another one (a repeat or a parent domain),
  // and no path rule sits on a domain that is blocked as a whole.
  for (std::size_t i = 0; i < blocked_hosts.size(); ++i) {
    // Drops the host itself from the candidates, or every host would match its own suffix.
    auto others = blocked_hosts;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
    EXPECT_FALSE(urlutil::host_matches_suffix(blocked_hosts[i], others)) << blocked_hosts[i];
  }
  for (const BlockedPath& p : kBlockedPaths) {
    EXPECT_FALSE(urlutil::host_matches_suffix(p.domain, blocked_hosts)) << p.domain;
  }
}

// Each source holds ordinary .example entries next to hosts that the expected result shows to be
// protection-essential; only the three .example entries must come out, in source order.
TEST(BuildRulesTest, SkipsProtectionEssentialEntriesOfEverySource) {
  constexpr std::string_view kBlocked[] = {"ads.example", "challenges.cloudflare.com", "cdn.stripe.com"};
  constexpr std::string_view kFingerprinting[] = {"x.www.google.com", "fp.example"};
  constexpr BlockedPath kPaths[] = {{"youtube.com", "/ads/"}, {"site.example", "/ad/"}};
  const RuleSettings all_on = {.allowlist = {}, .ad_blocking = true, .fingerprint_blocking = true};
  const auto rules = detail::build_rules_from(all_on, kBlocked, kFingerprinting, kPaths);
  std::vector<std::string> filters;
  for (const auto& r : rules) filters.push_back(r.url_filter);
  EXPECT_EQ(filters, (std::vector<std::string>{"||ads.example^", "||fp.example^", "||site.example/ad/"}));
}

}  // namespace
}  // namespace content_blocking
