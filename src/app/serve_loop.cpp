#include "app/serve_loop.h"

#include <errno.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/dispatch.h"
#include "base/text.h"
#include "rpc/json_writer.h"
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

LineOutcome handle_line(Core& core, std::string_view raw, int out_fd) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  if (!base::is_valid_utf8(raw)) return LineOutcome::kStop;
  const std::string_view line = base::trim_unicode_whitespace(raw);
  if (line.empty()) return LineOutcome::kContinue;

  auto request = rpc::parse_request(line);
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
  std::string pending;
  for (;;) {
    const ssize_t n = ::read(in_fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
    for (std::size_t lf; (lf = chunk.find('\n')) != std::string_view::npos;) {
      LineOutcome outcome;
      if (pending.empty()) {
        outcome = handle_line(core, chunk.substr(0, lf), out_fd);
      } else {
        pending.append(chunk.substr(0, lf));
        outcome = handle_line(core, pending, out_fd);
        pending.clear();
      }
      if (outcome == LineOutcome::kStop) return true;
      if (outcome == LineOutcome::kOutputGone) return false;
      chunk.remove_prefix(lf + 1);
    }
    pending.append(chunk);
  }
  // The last line counts even without a line feed.
  if (!pending.empty()) return handle_line(core, pending, out_fd) != LineOutcome::kOutputGone;
  return true;
}

}  // namespace app
