// The rule list that the browser shell compiles into its web views' content
// blocker. Built afresh from the protection settings on every request; the
// service never evaluates a rule itself.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content_blocking/block_lists.h"

namespace content_blocking {

// One rule. `url_filter` uses the Adblock anchor syntax: "||" + domain + "^"
// blocks a domain and its subdomains, "||" + domain + path blocks a path
// prefix on them.
struct ContentBlockRule {
  std::string url_filter;
  std::vector<std::string> excluded_domains;  // hosts the rule does not apply on
  std::string category;                       // "ads" or "fingerprint"
};

// What the rule list depends on.
struct RuleSettings {
  std::vector<std::string> allowlist;  // excluded on every rule, in this order
  bool ad_blocking = true;
  bool fingerprint_blocking = false;
};

// The rules for `settings`: none when ad blocking is off; otherwise one per
// blocked domain, then (with fingerprint blocking) one per fingerprinting
// domain, then one per blocked path. Protection-essential domains never get a
// rule. Every rule carries a copy of the whole allowlist.
std::vector<ContentBlockRule> build_rules(const RuleSettings& settings);


namespace detail {
// build_rules over given sources, so tests can check the essential-host
// guard, which no built-in entry trips.
std::vector<ContentBlockRule> build_rules_from(const RuleSettings& settings,
                                               std::span<const std::string_view> blocked,
                                               std::span<const std::string_view> fingerprinting,
                                               std::span<const BlockedPath> paths);
}  // namespace detail

}  // namespace content_blocking
