/*
 * Returns the embedded hook and probe scripts as they are, and builds the fill script by splicing
 * two texts into the fill template. fill_script locates both marks and asserts each occurs once,
 * with the assignments first. It then copies the template around them into one string, dropping
 * the marks.
 */
#include "login_autofill/scripts.h"

#include <cassert>

#include "login_autofill_scripts.h"

namespace login_autofill {
namespace {

// Where fill.js takes the assignments and the target; each occurs exactly
// once in the file, the assignments first.
constexpr std::string_view kAssignmentsMark = "__ORVANTA_FILL_ASSIGNMENTS__";
constexpr std::string_view kTargetMark = "__ORVANTA_FILL_TARGET__";

}  // namespace

std::string_view hook_script() { return scripts::hook_js(); }

std::string_view probe_script() { return scripts::probe_js(); }

std::string fill_script(std::string_view assignments, std::string_view target) {
  const std::string_view tmpl = scripts::fill_js();
  const std::size_t at = tmpl.find(kAssignmentsMark);
  const std::size_t target_at = tmpl.find(kTargetMark);
  assert(at != std::string_view::npos && tmpl.find(kAssignmentsMark, at + 1) == std::string_view::npos);
  assert(target_at != std::string_view::npos && target_at > at &&
         tmpl.find(kTargetMark, target_at + 1) == std::string_view::npos);
  const std::size_t between = at + kAssignmentsMark.size();
  std::string script;
  // Reserving the template size plus both inserts is always enough, since the two marks are left
  // out of the result.
  script.reserve(tmpl.size() + assignments.size() + target.size());
  script.append(tmpl.substr(0, at))
      .append(assignments)
      .append(tmpl.substr(between, target_at - between))
      .append(target)
      .append(tmpl.substr(target_at + kTargetMark.size()));
  return script;
}

}  // namespace login_autofill
