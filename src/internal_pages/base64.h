// Base64 text for page data embedded in scripts.
#pragma once

#include <string>
#include <string_view>

namespace internal_pages {

// `bytes` in standard Base64 (alphabet A-Z a-z 0-9 + /) with `=` padding and
// no line breaks: 4 * ceil(n / 3) characters for n bytes.
std::string encode_base64(std::string_view bytes);

}  // namespace internal_pages
