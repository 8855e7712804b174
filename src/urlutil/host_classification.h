// Pure tests on URLs and host names: unfinished "draft" addresses, ad and
// tracker hosts, and hosts that protection must leave alone.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace urlutil {

// The addresses of a draft tab, one the user has not finished typing into:
// nothing, or only a bare web scheme prefix.
inline constexpr std::array<std::string_view, 5> kDraftTabUrls{"", "https://", "http://", "https:/", "http:/"};

// True when `url`, trimmed of Unicode white space and ASCII lower-cased, is
// one of kDraftTabUrls. (The workspaces' tab count compares the same list
// after SQLite's trim of spaces only, and in exact case: see
// data/workspaces.h. Both readings are relied on as they are.)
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
