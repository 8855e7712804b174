// The host of a URL for display and classification.
#pragma once

#include <string>
#include <string_view>

namespace urlutil {

// The host of `text` parsed as an absolute URL, as the URL parser writes it
// (lower case, IDNA-encoded, IPv6 in brackets, no port). When `text` does
// not parse or its URL has no host or an empty one ("mailto:x",
// "file:///x"), the whole `text` unchanged, so a bare "example.com" stored
// without a scheme is still classified by that domain.
std::string host_for_url(std::string_view text);

}  // namespace urlutil
