/*
 * Parses and serialises form-encoded name/value lists. Parsing splits on '&' and '=' and decodes
 * each side with decode_component; serialising percent-encodes both sides with the form set.
 */
#include "url/form_urlencoded.h"

#include <algorithm>

#include "base/text.h"
#include "url/percent_encoding.h"

namespace url {
namespace {

std::string decode_component(std::string_view text) {
  std::string plus_as_space(text);
  // '+' becomes a space before percent-decoding, so an encoded '%2B' still decodes to a literal
  // '+'.
  std::ranges::replace(plus_as_space, '+', ' ');
  return base::to_utf8_lossy(percent_decode(plus_as_space));
}

}  // namespace

FormPairs parse_form_urlencoded(std::string_view input) {
  FormPairs pairs;
  while (!input.empty()) {
    const size_t amp = input.find('&');
    const std::string_view piece = input.substr(0, amp);
    // When no '&' is left, the remaining text is taken whole and the loop ends.
    input = amp == std::string_view::npos ? std::string_view() : input.substr(amp + 1);
    if (piece.empty()) continue;
    const size_t eq = piece.find('=');
    const std::string_view name = piece.substr(0, eq);
    // Only the first '=' splits, so "a=b=c" yields the value "b=c".
    const std::string_view value = eq == std::string_view::npos ? "" : piece.substr(eq + 1);
    pairs.emplace_back(decode_component(name), decode_component(value));
  }
  return pairs;
}

std::string serialize_form_urlencoded(const FormPairs& pairs) {
  std::string out;
  for (const auto& [name, value] : pairs) {
    if (!out.empty()) out += '&';
    append_percent_encoded(out, name, kFormUrlencodedSet, Space::kPlus);
    out += '=';
    append_percent_encoded(out, value, kFormUrlencodedSet, Space::kPlus);
  }
  return out;
}

}  // namespace url
