#include "login_autofill/scripts.h"

#include <cassert>

#include "login_autofill_scripts.h"

namespace login_autofill {
namespace {

// Where fill.js takes the assignments; it occurs exactly once in the file.
constexpr std::string_view kAssignmentsMark = "__ORVANTA_FILL_ASSIGNMENTS__";

}  // namespace

std::string_view hook_script() { return scripts::hook_js(); }

std::string_view probe_script() { return scripts::probe_js(); }

std::string fill_script(std::string_view assignments) {
  const std::string_view tmpl = scripts::fill_js();
  const std::size_t at = tmpl.find(kAssignmentsMark);
  assert(at != std::string_view::npos && tmpl.find(kAssignmentsMark, at + 1) == std::string_view::npos);
  std::string script;
  script.reserve(tmpl.size() + assignments.size());
  script.append(tmpl.substr(0, at)).append(assignments).append(tmpl.substr(at + kAssignmentsMark.size()));
  return script;
}

}  // namespace login_autofill
