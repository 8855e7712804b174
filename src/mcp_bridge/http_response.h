// Reading the endpoint's HTTP/1.1 answer, received in full up to the close of
// the connection.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace mcp_bridge {

struct HttpResponse {
  uint16_t status = 0;
  std::string body;  // de-chunked when needed; invalid UTF-8 replaced by U+FFFD
};

// Splits `raw` at the first "\r\n\r\n" into head and body. The status is the
// second white-space-separated word of the head as an unsigned 16-bit
// decimal. When a head line, ASCII-lower-cased and with its spaces removed,
// reads "transfer-encoding:chunked", the body is de-chunked with
// decode_chunked_body. Content-Length is never consulted: the body is all
// bytes after the head. Fails with "bad response" when there is no end of
// head and "bad status" when the status is missing or not a number.
[[nodiscard]] Result<HttpResponse> parse_http_response(std::string_view raw);

// The data of a chunked body, decoded leniently: each chunk is a hexadecimal
// size line (an optional "+", anything from the first ";" on ignored,
// surrounding white space trimmed) followed by that many bytes and a line
// break. Decoding stops quietly at the zero-size chunk, at a size line that
// is missing or unreadable, or when fewer than two bytes remain; a chunk cut
// short by the end of the body contributes what is there. Trailers are
// ignored. Never fails: what was decoded until it stopped is the body.
std::string decode_chunked_body(std::string_view body);

}  // namespace mcp_bridge
