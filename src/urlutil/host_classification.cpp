/*
 * Classifies host names against the built-in domain lists and recognises draft tab addresses. The
 * public host checks normalise first and then match whole labels through host_matches_suffix. The
 * tracker check tests the essential list before the tracker list.
 */
#include "urlutil/host_classification.h"

#include <algorithm>
#include <string>

#include "base/text.h"
#include "urlutil/domain_lists.h"

namespace urlutil {
namespace {

// Trimmed, without trailing dots, ASCII lower-cased; other characters stay.
std::string normalize_host(std::string_view host) {
  host = base::trim_unicode_whitespace(host);
  while (host.ends_with('.')) host.remove_suffix(1);
  std::string out(host);
  base::ascii_lowercase_in_place(out);
  return out;
}

}  // namespace

bool is_draft_tab_url(std::string_view url) {
  std::string text(base::trim_unicode_whitespace(url));
  base::ascii_lowercase_in_place(text);
  return std::ranges::find(kDraftTabUrls, text) != kDraftTabUrls.end();
}

bool host_matches_suffix(std::string_view host, std::span<const std::string_view> domains) {
  for (std::string_view domain : domains) {
    if (host == domain) return true;
    // host ends with "." + domain
    if (host.size() > domain.size() && host.ends_with(domain) &&
        host[host.size() - domain.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

bool host_is_protection_essential(std::string_view host) {
  const std::string normalized = normalize_host(host);
  return !normalized.empty() && host_matches_suffix(normalized, kProtectionEssentialDomains);
}

bool host_is_ad_tracker(std::string_view host) {
  const std::string normalized = normalize_host(host);
  return !normalized.empty() &&
         detail::is_ad_tracker(normalized, kAdTrackerDomains, kProtectionEssentialDomains);
}

namespace detail {
bool is_ad_tracker(std::string_view host, std::span<const std::string_view> trackers,
                   std::span<const std::string_view> essentials) {
  // A host that matches an essential entry is never a tracker, even when it also lies under a
  // tracker entry.
  return !host_matches_suffix(host, essentials) && host_matches_suffix(host, trackers);
}
}  // namespace detail

}  // namespace urlutil
