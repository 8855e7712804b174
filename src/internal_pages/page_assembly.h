// Puts an internal page together from its embedded pieces: the shared head
// and style sheets, the page's own style and body markup, and its script
// after the shared page helpers.
#pragma once

#include <string>
#include <string_view>

#include "internal_pages/document_head.h"

namespace internal_pages {

// The shared component styles (header, cards, buttons, pills, fields) that
// the privacy, history, bookmarks and network tools pages have in common.
std::string_view component_css();

// The document: head (with component_css and `page_style`), `body_markup`
// (everything inside <body> before the script), then one inline script of
// the shared helpers, `script_prelude` and `page_script`, and the closing
// tags.
std::string assemble_page(Page page, std::string_view page_style, std::string_view body_markup,
                          std::string_view script_prelude, std::string_view page_script);

}  // namespace internal_pages
