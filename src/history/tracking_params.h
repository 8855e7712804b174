// Canonical suggestion URLs: tracking query parameters and the fragment
// removed.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace history {

// Query-parameter names removed from suggestion URLs. A parameter matches
// when its decoded name, ASCII-lower-cased, equals one exactly.
inline constexpr std::array<std::string_view, 31> kTrackingQueryParams{
    "utm_source", "utm_medium", "utm_campaign", "utm_term", "utm_content", "utm_id", "fbclid", "gclid",
    "gclsrc",     "dclid",      "msclkid",      "mc_eid",   "mc_cid",      "_ga",    "_gl",    "igshid",
    "ref",        "ref_src",    "ref_url",      "rand",     "sid",         "session", "sessionid",
    "session_id", "pcid",       "pnid",         "yclid",    "twclid",      "ttclid", "s_kwcid", "vero_id"};

// `url` parsed as a URL, without its fragment and without tracking
// parameters; a remaining query is re-encoded as form data (so empty pieces
// vanish and "a" becomes "a="), and a query left empty loses its "?".
// Text that does not parse is returned unchanged.
std::string strip_tracking_params(std::string_view url);

}  // namespace history
