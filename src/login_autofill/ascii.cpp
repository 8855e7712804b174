/*
 * Folds only the bytes 'A' to 'Z' to lower case, so the bytes of UTF-8 multi-byte sequences pass
 * through unchanged.
 */
#include "login_autofill/ascii.h"

#include <algorithm>

namespace login_autofill {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(), lower);
  return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Comparing sizes first is exact, because folding never changes the length.
  return a.size() == b.size() && std::ranges::equal(a, b, {}, lower, lower);
}

}  // namespace login_autofill
