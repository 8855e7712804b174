// Which page addresses belong in the browsing history.
#pragma once

#include <string_view>

namespace history {

// True when a visit to `url` may be recorded: trimmed of Unicode white space
// it is non-empty, at most 2048 bytes, begins with "http://" or "https://"
// (case-sensitive), contains neither "data:" nor "charset=utf-8;base64" in
// any ASCII case, is not an unfinished draft address, and its host is not an
// ad/tracker host. `url` must be valid UTF-8. No database access.
bool should_record_history_url(std::string_view url);

// Longest URL, in bytes, that is recorded and kept.
inline constexpr std::size_t kMaxHistoryUrlLength = 2048;

}  // namespace history
