/*
 * Joins a page's pieces in a fixed order. The head gets the shared component styles followed by
 * the page's own style. Then come the body markup and one strict-mode script holding the shared
 * helpers, the prelude and the page script.
 */
#include "internal_pages/page_assembly.h"

#include "internal_pages_templates.h"

namespace internal_pages {

std::string_view component_css() { return templates::components_css(); }

std::string assemble_page(Page page, std::string_view page_style, std::string_view body_markup,
                          std::string_view script_prelude, std::string_view page_script) {
  std::string style(component_css());
  style += page_style;
  std::string out = document_head(page, style);
  out += "<body>\n";
  out += body_markup;
  out += "<script>\n\"use strict\";\n";
  out += templates::page_common_js();
  out += script_prelude;
  out += page_script;
  out += "</script>\n</body>\n</html>\n";
  return out;
}

}  // namespace internal_pages
