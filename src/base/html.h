// HTML escaping shared by the page builders and the localiser.
#pragma once

#include <string>
#include <string_view>

namespace base {

// `text` safe as HTML element text or inside a double-quoted attribute: '&'
// becomes "&amp;" first, then '<' "&lt;", '>' "&gt;", '"' "&quot;" and '\''
// "&#39;".
std::string escape_html(std::string_view text);

}  // namespace base
