/*
 * Implements the byte-by-byte encoder declared in the header, with percent_encode as an owning
 * wrapper over append_percent_encoded, and a decoder that reverses only complete escapes.
 */
#include "url/percent_encoding.h"

#include "base/text.h"

namespace url {

void append_percent_encoded(std::string& out, std::string_view bytes, const PercentEncodeSet& set,
                            Space space) {
  for (char c : bytes) {
    if (space == Space::kPlus && c == ' ') {
      out += '+';
    } else {
      append_percent_encoded_byte(out, static_cast<unsigned char>(c), set);
    }
  }
}

std::string percent_encode(std::string_view bytes, const PercentEncodeSet& set, Space space) {
  std::string out;
  out.reserve(bytes.size());
  append_percent_encoded(out, bytes, set, space);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    // Both hex digits must exist: for "%4" (size 2) at i=0, 2 < 2 fails and "%" is copied.
    if (input[i] == '%' && i + 2 < input.size()) {
      const int high = base::ascii_hex_value(input[i + 1]);
      const int low = base::ascii_hex_value(input[i + 2]);
      if (high >= 0 && low >= 0) {
        // Example: "%c3" gives 12 * 16 + 3 = 195.
        out += static_cast<char>(high * 16 + low);
        // Together with the loop's ++i, this skips the "%" and both digits.
        i += 2;
        continue;
      }
    }
    out += input[i];
  }
  return out;
}

}  // namespace url
