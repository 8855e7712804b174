// Standard Base64 (RFC 4648 alphabet, "=" padding), shared by the vault and
// the page data embedding.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace base {

// `bytes` in standard Base64 with "=" padding.
std::string base64_encode(std::string_view bytes);
// The same, appended to `out`.
void append_base64(std::string& out, std::string_view bytes);

// Strict decoding: standard alphabet, length a multiple of 4, padding
// required, unused bits zero (canonical), no white space. Errors are
// lower-case reasons naming the offset of the offending character.
Result<std::string> base64_decode(std::string_view text);

// Decoding of the unpadded form used inside PHC hash strings: the same
// alphabet, no "=", canonical.
Result<std::string> base64_decode_unpadded(std::string_view text);

}  // namespace base
