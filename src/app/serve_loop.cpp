#include "app/serve_loop.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "app/dispatch.h"
#include "rpc/json.h"
#include "rpc/json_writer.h"
#include "rpc/line_reader.h"
#include "rpc/request.h"
#include "vault/cipher.h"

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

constexpr std::string_view kOutOfMemory = "out of memory";

// Overwrites every string of `value`: a request may carry a master password
// or a login's password, which must not stay in freed memory once it has
// been answered, whether the command succeeded or not.
void wipe_strings(rpc::Value& value) {
  if (value.is_string()) {
    vault::wipe(value.get_ref<std::string&>());
  } else if (value.is_structured()) {
    for (rpc::Value& item : value) wipe_strings(item);
  }
}

LineAnswer protocol_error(const std::string& error) {
  const rpc::Json payload = rpc::sorted_object({{"error", error}});
  return {.output = rpc::to_json_text(rpc::event("core-protocol-error", payload))};
}

}  // namespace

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
  // Memory may run out while a large request is read or answered (the JSON
  // library and the standard containers report it by throwing): that request
  // is answered with an error, and the service goes on with the next.
  Result<rpc::Request> request = fail(std::string(kOutOfMemory));
  try {
    request = rpc::parse_request(framed.text);
  } catch (const std::bad_alloc&) {
    request = fail(std::string(kOutOfMemory));
  }
  if (!request) return protocol_error(request.error());
  Result<rpc::Reply> result = fail(std::string(kOutOfMemory));
  try {
    result = dispatch(core, request->cmd, request->args);
  } catch (const std::bad_alloc&) {
    result = fail(std::string(kOutOfMemory));
  }
  const std::uint64_t id = request->id;
  wipe_strings(request->args);
  request = fail(std::string());  // let the request's memory go before the answer is written
  try {
    auto text = rpc::response_line(id, std::move(result));
    if (!text) return {.diagnostic = "[core] failed to serialize response: " + text.error()};
    return {.output = std::move(*text)};
  } catch (const std::bad_alloc&) {
    return {.output = *rpc::response_line(id, fail(std::string(kOutOfMemory)))};
  }
}

LineAnswer answer_too_long_line() {
  return protocol_error(fmt::format("request line longer than {} bytes", rpc::kMaxLineBytes));
}

bool serve(Core& core, int in_fd, int out_fd) {
  std::array<char, 8192> buffer;
  rpc::LineSplitter lines;
  std::size_t line_number = 0;
  bool output_gone = false;
  bool stopped = false;
  const auto give = [&](LineAnswer answer) {
    if (answer.diagnostic) std::fprintf(stderr, "%s\n", answer.diagnostic->c_str());
    if (answer.output && !write_line(out_fd, std::move(*answer.output))) output_gone = true;
    stopped = answer.stop || output_gone;
    return !stopped;
  };
  const auto on_line = [&](std::string_view raw) { return give(answer_line(core, raw, ++line_number)); };
  const auto on_too_long = [&] {
    ++line_number;
    return give(answer_too_long_line());
  };
  for (;;) {
    const ssize_t n = ::read(in_fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const bool go_on = lines.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), on_line, on_too_long);
    explicit_bzero(buffer.data(), static_cast<std::size_t>(n));  // the lines may carry passwords
    if (!go_on) break;
  }
  // The last line counts even without a line feed.
  if (!stopped) {
    if (lines.rest_too_long()) on_too_long();
    else if (const auto rest = lines.take_rest()) on_line(*rest);
  }
  return !output_gone;
}

}  // namespace app
