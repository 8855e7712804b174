// Pure tests on URLs and host names: unfinished "draft" addresses, ad and
// tracker hosts, and hosts that protection must leave alone.
#pragma once

#include <span>
#include <string_view>

namespace urlutil {

// True when `url`, trimmed of Unicode white space, is empty or only a bare
// scheme prefix: "http:/", "http://", "https:/" or "https://" in any ASCII
// letter case.
bool is_draft_tab_url(std::string_view url);

// True when `host` (already normalised: lower case, no trailing dot) equals
// an entry of `domains` or ends with "." followed by one. "badexample.com"
// does not match "example.com".
bool host_matches_suffix(std::string_view host, std::span<const std::string_view> domains);

// True when `host` matches kAdTrackerDomains and is not protection-essential
// (the essential list wins). `host` is normalised first: trimmed of Unicode
// white space, trailing dots removed, ASCII letters lower-cased; an empty
// result is never a tracker.
bool host_is_ad_tracker(std::string_view host);

// True when `host`, normalised as above, matches kProtectionEssentialDomains.
bool host_is_protection_essential(std::string_view host);

namespace detail {
// host_is_ad_tracker's rule over given lists, for an already normalised,
// non-empty host. Exposed so tests can check the precedence with lists that
// overlap, which the built-in ones do not.
bool is_ad_tracker(std::string_view host, std::span<const std::string_view> trackers,
                   std::span<const std::string_view> essentials);
}  // namespace detail

}  // namespace urlutil
