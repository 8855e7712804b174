// Which stored logins belong to a page: hosts reduced to a comparable form
// and compared exactly. There is no sub-domain or public-suffix matching; an
// entry for example.com is not offered on login.example.com.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vault/entry.h"
#include "vault/entry_view.h"

namespace login_autofill {

// The comparable host of a host name, host:port, address or URL: lower-case
// ASCII, one leading "www." removed, no port, scheme or path. Text holding
// "://" is parsed as a URL (IDNA hosts in their ASCII form, IPv6 in
// brackets); other text is cut at the first "/" and then the first ":", and
// loses its trailing dots. Nothing when no host can be found.
std::optional<std::string> normalize_host(std::string_view text);

// True when the entry's site address or one of its related addresses
// normalises to the same host as `host`. False when `host` normalises to
// nothing.
bool entry_matches_host(const vault::VaultEntry& entry, std::string_view host);

// The same test for a host that normalize_host has already produced, for
// callers that compare one host with many entries.
bool entry_matches_normalized_host(const vault::VaultEntry& entry, std::string_view normalized_host);

// The same test on the view of a stored entry.
bool view_matches_normalized_host(const vault::EntryView& view, std::string_view normalized_host);

}  // namespace login_autofill
