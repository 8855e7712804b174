// The JavaScript the shell runs inside web pages: the hook script (installed
// once per page; reports login forms, password focus and login submissions
// through the shell's bridge object), the probe script (an expression whose
// value describes the page's login forms, or null) and the fill script
// template. The texts are files under scripts/, embedded at build time.
#pragma once

#include <string>
#include <string_view>

namespace login_autofill {

std::string_view hook_script();
std::string_view probe_script();

// The fill script with `assignments` (a JSON array literal that is safe
// inside a script: see fill.h) and `target` (a JSON object literal, equally
// safe: {hosts, formId, action}) at the template's two insertion points.
std::string fill_script(std::string_view assignments, std::string_view target);

}  // namespace login_autofill
