/*
 * Turns the built-in domain and path lists into content-blocking filters, keeping each list's
 * order and skipping any host that urlutil::host_is_protection_essential reports. build_rules only
 * hands the built-in lists to detail::build_rules_from, which adds ad domains, then fingerprinting
 * domains when switched on, then ad paths.
 */
#include "content_blocking/rules.h"

#include "base/text.h"
#include "rpc/json.h"
#include "urlutil/host_classification.h"

namespace content_blocking {
namespace {

ContentBlockRule make_rule(std::string url_filter, const RuleSettings& settings, std::string_view category) {
  // Each rule gets its own copy of the whole allowlist, so memory grows with the number of rules
  // times the allowlist's entries.
  return ContentBlockRule{std::move(url_filter), settings.allowlist, std::string(category)};
}

void add_domain_rules(std::vector<ContentBlockRule>& rules, const RuleSettings& settings,
                      std::span<const std::string_view> domains, std::string_view category) {
  for (std::string_view domain : domains) {
    if (urlutil::host_is_protection_essential(domain)) continue;
    // For example "doubleclick.net" becomes "||doubleclick.net^".
    rules.push_back(make_rule("||" + std::string(domain) + "^", settings, category));
  }
}

void add_path_rules(std::vector<ContentBlockRule>& rules, const RuleSettings& settings,
                    std::span<const BlockedPath> paths) {
  for (const BlockedPath& p : paths) {
    if (urlutil::host_is_protection_essential(p.domain)) continue;
    // Path filters have no "^": google.com with "/pagead/" gives "||google.com/pagead/".
    rules.push_back(make_rule("||" + std::string(p.domain) + std::string(p.path), settings, "ads"));
  }
}

}  // namespace

namespace detail {

std::vector<ContentBlockRule> build_rules_from(const RuleSettings& settings,
                                               std::span<const std::string_view> blocked,
                                               std::span<const std::string_view> fingerprinting,
                                               std::span<const BlockedPath> paths) {
  std::vector<ContentBlockRule> rules;
  if (!settings.ad_blocking) return rules;  // fingerprint blocking rides on ad blocking
  // An upper bound; skipped essential hosts leave part of it unused.
  rules.reserve(blocked.size() + fingerprinting.size() + paths.size());
  add_domain_rules(rules, settings, blocked, "ads");
  if (settings.fingerprint_blocking) add_domain_rules(rules, settings, fingerprinting, "fingerprint");
  add_path_rules(rules, settings, paths);
  return rules;
}

}  // namespace detail

std::vector<ContentBlockRule> build_rules(const RuleSettings& settings) {
  return detail::build_rules_from(settings, kBlockedDomains, kFingerprintingDomains, kBlockedPaths);
}

}  // namespace content_blocking
