/*
 * Checks that the page scripts' SKIPPED_TYPES lists equal kSkippedInputTypes without the two
 * choice types, by pulling the quoted names out of the script text, and that the skip test
 * compares case-sensitively.
 */
#include "login_autofill/form_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "login_autofill/scripts.h"

namespace login_autofill {
namespace {

// The quoted names of the JavaScript array literal `var <name> = [...]` in
// `script`.
std::vector<std::string> js_string_array(std::string_view script, std::string_view name) {
  const std::string start = "var " + std::string(name) + " = [";
  const std::size_t from = script.find(start);
  if (from == std::string_view::npos) return {};
  // The list runs from just after the opening "[" to the first "]" after the declaration; in var
  // SKIPPED_TYPES = ['a', 'b'] it is the text 'a', 'b'.
  const std::string_view list = script.substr(from + start.size(), script.find(']', from) - from - start.size());
  std::vector<std::string> names;
  for (std::size_t open = list.find('\''); open != std::string_view::npos; open = list.find('\'', open + 1)) {
    const std::size_t close = list.find('\'', open + 1);
    names.emplace_back(list.substr(open + 1, close - open - 1));
    // Moving to the closing quote makes the next find start after it, so each pair of quotes
    // yields exactly one name.
    open = close;
  }
  return names;
}

// The form scan of the page scripts keeps its own copy of the skipped types.
TEST(SkippedInputTypesTest, FormScanSkipsTheSameTypesButTheChoices) {
  std::vector<std::string> want;
  for (std::string_view type : kSkippedInputTypes) {
    if (type != "checkbox" && type != "radio") want.emplace_back(type);
  }
  EXPECT_EQ(js_string_array(hook_script(), "SKIPPED_TYPES"), want);
  EXPECT_EQ(js_string_array(probe_script(), "SKIPPED_TYPES"), want);
}

TEST(SkippedInputTypesTest, ComparesTheLowerCasedType) {
  EXPECT_TRUE(is_skipped_input_type("checkbox"));
  EXPECT_TRUE(is_skipped_input_type("hidden"));
  EXPECT_FALSE(is_skipped_input_type("Hidden"));
  EXPECT_FALSE(is_skipped_input_type("password"));
  EXPECT_FALSE(is_skipped_input_type("text"));
}

}  // namespace
}  // namespace login_autofill
