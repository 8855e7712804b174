// Full Unicode lower-casing (root locale), as used to rank suggestions.
#pragma once

#include <string>
#include <string_view>

namespace history {

// `text` lower-cased with Unicode's full mappings (one character may become
// several, "İ" becomes "i̇"). Invalid UTF-8 sequences become U+FFFD.
std::string to_lower_unicode(std::string_view text);

}  // namespace history
