// The check every Ask AI value the configuration page sends passes before it
// is used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ai_settings {

// The value trimmed of white space at both ends when it is acceptable for
// `key`, nullopt when it is not:
//   ai_model     at most 80 bytes, no control character; "" is accepted
//   ai_api_key   at most 400 bytes, no control or white-space character; ""
//                is accepted
//   ai_provider  exactly "off" or one of the provider ids
//   ai_base_url  "" or at most 200 bytes, no control or white-space
//                character, starting with "http://" or "https://" in any
//                ASCII letter case (the case is kept)
// Any other key is rejected.
std::optional<std::string> sanitize_ai_field(std::string_view key, std::string_view value);

}  // namespace ai_settings
