// The network tools page: a WHOIS lookup and a PING. The service only renders
// it; the shell runs both tools and renders the page again with their output.
#pragma once

#include <string>

#include "rpc/json_fwd.h"

namespace internal_pages {

// The page data, members sorted by key: the targets, outputs and
// `globalStatus` when they are strings (else ""), `whoisOk`, `pingOk` and
// `globalOk` when they are booleans (else true). Nothing is ever running
// when the service renders: `running` is false and its kind and target "".
rpc::Json network_tools_init(const rpc::Value& args);

// The fixed page template with `init` embedded as Base64.
std::string build_network_tools_html(const rpc::Json& init);

}  // namespace internal_pages
