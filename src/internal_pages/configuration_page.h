// The configuration page: general settings, Ask AI, language, default
// browser, encrypted DNS, history and links to the privacy and network tools
// pages.
#pragma once

#include <string>
#include <string_view>

#include "rpc/json_fwd.h"

namespace internal_pages {

// The English document for the page data `init` (an object; members of the
// wrong type count as absent). Reads nothing else. A statusMessage that is
// one of the save answers (ai_settings/save_messages.h) is shown in the
// banner; the page script shows any other in its status line. Every stored text written
// into markup is HTML-escaped, and `init` itself is embedded as the script
// literal `const cfg = …;`. The API key is not part of `init`: the page only
// learns whether one is saved.
std::string build_configuration_html(const rpc::Value& init);

}  // namespace internal_pages
