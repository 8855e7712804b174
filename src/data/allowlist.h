// The site allowlist: hosts on which the user switched protection off. Kept
// as one text value under the setting `ad_block_allowlist`; a host matches
// only itself, never its subdomains or its parent domain.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "storage/database.h"

namespace data {

// `text` trimmed of Unicode white space, every trailing "." removed and ASCII
// letters lower-cased; nothing when the result is empty, longer than 253
// characters, has a label longer than 63, or holds anything but ASCII
// letters, digits, "-" and ".". No "www." is removed and internationalised
// names are rejected, not converted.
std::optional<std::string> normalize_allowlist_host(std::string_view text);

// The two readings of a stored allowlist value. Both accept hand-edited values
// as well as the storage form.
//
// The hosts on the list: split at every ",", line feed and space, each piece
// normalised; pieces that fail normalisation are dropped and duplicates merge.
std::set<std::string> parse_allowlist(std::string_view text);
// The list as exceptions of the content-blocking rules: split at every ","
// and line feed only, pieces trimmed of Unicode white space, empty ones
// dropped, the rest kept as stored (the allowlist writes them normalised);
// invalid UTF-8 is replaced by U+FFFD so that the rules can always be sent.
std::vector<std::string> allowlist_rule_exceptions(std::string_view stored);

// The storage form: hosts in ascending byte order joined with ",", the empty
// text for an empty set.
std::string serialize_allowlist(const std::set<std::string>& hosts);

// Whether the normalised `host` is on the allowlist. Never fails: a rejected
// host, a missing value or a failed read all answer false.
bool is_site_allowlisted(storage::Database& db, std::string_view host);

// Adds `host` to the allowlist or removes it, then writes the whole list back
// in the storage form (even when it did not change). A host that fails
// normalisation is not an error: nothing is read or written. Errors are the
// settings store's.
Result<void> set_site_allowlisted(storage::Database& db, std::string_view host, bool allowlisted);

}  // namespace data
