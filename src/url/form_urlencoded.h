// application/x-www-form-urlencoded: the name/value list of a URL query
// (what JavaScript's URLSearchParams reads and writes).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace url {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// Splits `input` at "&", drops empty pieces, splits each piece at its first
// "=" (a piece without one has an empty value), turns "+" into a space and
// percent-decodes; bytes that are not UTF-8 become U+FFFD.
FormPairs parse_form_urlencoded(std::string_view input);

// "name=value" pairs joined with "&", each side percent-encoded with the
// form set and spaces written as "+". Input must be UTF-8.
std::string serialize_form_urlencoded(const FormPairs& pairs);

}  // namespace url
