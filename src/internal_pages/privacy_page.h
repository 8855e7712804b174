// The privacy and protection page: the protection switches, the state of the
// site the page was opened from, and the requests blocked this session.
#pragma once

#include <string>

#include "rpc/json_fwd.h"

namespace internal_pages {

// The stored protection settings the page shows, already read with their
// defaults (a flag is off only when stored as exactly "0").
struct ProtectionSettings {
  bool ad_blocking_enabled = true;
  std::string tracking_protection_mode = "standard";  // as stored, unchecked
  bool fingerprint_blocking_enabled = false;
  bool private_mode = false;
  bool forget_on_quit = false;
};

// The `host` render argument: its text when it is a string, else "".
std::string privacy_host(const rpc::Value& args);

// The page data, members sorted by key. From `args`: `host`, `section` and
// `statusMessage` when they are strings (else ""), `statusOk` when it is a
// boolean (else true), `blocked` copied whatever its type (an empty array
// when absent). `site_allowlisted` is the allowlist's answer for the host
// (false without one). The page never learns of download scanning or of
// ClamAV from the service: both are always false.
rpc::Json privacy_init(const rpc::Value& args, const ProtectionSettings& settings,
                       bool site_allowlisted);

// The fixed page template with `init` embedded as Base64.
std::string build_privacy_html(const rpc::Json& init);

}  // namespace internal_pages
