#include "mcp_bridge/output_channel.h"

namespace mcp_bridge {

void write_output_line(OutputChannel& output, std::string_view text) {
  const std::lock_guard lock(output.mutex_);
  std::fwrite(text.data(), 1, text.size(), output.stream_);
  std::fputc('\n', output.stream_);
  // The client reads replies as they arrive; one left in our buffer would
  // keep its caller waiting.
  std::fflush(output.stream_);
}

}  // namespace mcp_bridge
