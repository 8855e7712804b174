// ASCII-only text rules shared by matching, scoring and save offers: page
// attributes and field kinds are compared without locale or Unicode folding.
#pragma once

#include <string>
#include <string_view>

namespace login_autofill {

// `s` with its ASCII letters lower-cased; every other byte unchanged.
std::string ascii_lower(std::string_view s);

// True when `a` and `b` are equal after ASCII lower-casing.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace login_autofill
