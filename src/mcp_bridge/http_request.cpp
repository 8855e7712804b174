#include "mcp_bridge/http_request.h"

#include <fmt/format.h>

namespace mcp_bridge {

std::string format_request_head(const BridgeTarget& target, std::string_view token,
                                size_t body_length) {
  return fmt::format(
      "POST {} HTTP/1.1\r\n"
      "Host: {}:{}\r\n"
      "Content-Type: application/json\r\n"
      "Authorization: Bearer {}\r\n"
      "Content-Length: {}\r\n"
      "Connection: close\r\n"
      "\r\n",
      target.path, target.host, target.port, token, body_length);
}

}  // namespace mcp_bridge
