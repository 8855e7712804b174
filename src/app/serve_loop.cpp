#include "app/serve_loop.h"

#include <errno.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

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

namespace {

enum class LineOutcome { kContinue, kStop, kOutputGone };

LineOutcome handle_line(Core& core, std::string_view raw, std::size_t line_number, int out_fd) {
  const rpc::FramedLine framed = rpc::frame_line(raw);
  switch (framed.kind) {
    case rpc::LineKind::kBlank:
      return LineOutcome::kContinue;
    case rpc::LineKind::kInvalidUtf8:
      // The shell sees only that we exited; say why where its logs can find it.
      std::fprintf(stderr, "[core] stopping: input line %zu is not valid UTF-8\n", line_number);
      return LineOutcome::kStop;
    case rpc::LineKind::kRequest:
      break;
  }
  auto request = rpc::parse_request(framed.text);
  if (!request) {
    const rpc::Json payload = rpc::sorted_object({{"error", request.error()}});
    const bool ok = write_line(out_fd, rpc::to_json_text(rpc::event("core-protocol-error", payload)));
    return ok ? LineOutcome::kContinue : LineOutcome::kOutputGone;
  }
  const Result<rpc::Json> result = dispatch(core, request->cmd, request->args);
  auto text = rpc::response_line(request->id, result);
  if (!text) {
    std::fprintf(stderr, "[core] failed to serialize response: %s\n", text.error().c_str());
    return LineOutcome::kContinue;
  }
  return write_line(out_fd, std::move(*text)) ? LineOutcome::kContinue : LineOutcome::kOutputGone;
}

}  // namespace

bool serve(Core& core, int in_fd, int out_fd) {
  std::array<char, 8192> buffer;
  rpc::LineSplitter lines;
  std::size_t line_number = 0;
  LineOutcome outcome = LineOutcome::kContinue;
  const auto on_line = [&](std::string_view raw) {
    outcome = handle_line(core, raw, ++line_number, out_fd);
    return outcome == LineOutcome::kContinue;
  };
  for (;;) {
    const ssize_t n = ::read(in_fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!lines.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), on_line)) break;
  }
  // The last line counts even without a line feed.
  if (outcome == LineOutcome::kContinue) {
    if (const auto rest = lines.take_rest()) on_line(*rest);
  }
  return outcome != LineOutcome::kOutputGone;
}

}  // namespace app
