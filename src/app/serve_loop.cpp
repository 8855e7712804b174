#include "app/serve_loop.h"

#include <errno.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "app/dispatch.h"
#include "rpc/json_writer.h"
#include "rpc/line_reader.h"
#include "rpc/request.h"

namespace app {

bool write_line(int fd, std::string line) {
  line += '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

LineAnswer answer_line(Core& core, std::string_view raw, std::size_t line_number) {
  const rpc::FramedLine framed = rpc::frame_line(raw);
  switch (framed.kind) {
    case rpc::LineKind::kBlank:
      return {};
    case rpc::LineKind::kInvalidUtf8:
      // The shell sees only that we exited; say why where its logs can find it.
      return {.diagnostic = fmt::format("[core] stopping: input line {} is not valid UTF-8", line_number),
              .stop = true};
    case rpc::LineKind::kRequest:
      break;
  }
  auto request = rpc::parse_request(framed.text);
  if (!request) {
    const rpc::Json payload = rpc::sorted_object({{"error", request.error()}});
    return {.output = rpc::to_json_text(rpc::event("core-protocol-error", payload))};
  }
  auto text = rpc::response_line(request->id, dispatch(core, request->cmd, request->args));
  if (!text) return {.diagnostic = "[core] failed to serialize response: " + text.error()};
  return {.output = std::move(*text)};
}

bool serve(Core& core, int in_fd, int out_fd) {
  std::array<char, 8192> buffer;
  rpc::LineSplitter lines;
  std::size_t line_number = 0;
  bool output_gone = false;
  bool stopped = false;
  const auto on_line = [&](std::string_view raw) {
    LineAnswer answer = answer_line(core, raw, ++line_number);
    if (answer.diagnostic) std::fprintf(stderr, "%s\n", answer.diagnostic->c_str());
    if (answer.output && !write_line(out_fd, std::move(*answer.output))) output_gone = true;
    stopped = answer.stop || output_gone;
    return !stopped;
  };
  for (;;) {
    const ssize_t n = ::read(in_fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!lines.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), on_line)) break;
  }
  // The last line counts even without a line feed.
  if (!stopped) {
    if (const auto rest = lines.take_rest()) on_line(*rest);
  }
  return !output_gone;
}

}  // namespace app
