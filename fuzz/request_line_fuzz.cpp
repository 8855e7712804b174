// The request line reader: framing of the byte stream into lines, the JSON
// reader and the Request record. Properties: the lines are the input cut at
// its line feeds, whatever the chunk sizes; an error names a position on
// line 1; a parsed request written out again reads back the same.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "rpc/json_writer.h"
#include "rpc/line_reader.h"
#include "rpc/request.h"

namespace {

void check_line(std::string_view raw) {
  const rpc::FramedLine framed = rpc::frame_line(raw);
  if (framed.kind != rpc::LineKind::kRequest) return;
  auto request = rpc::parse_request(framed.text);
  if (!request) {
    FUZZ_CHECK(request.error().find(" at line 1 column ") != std::string::npos, "error without a position");
    return;
  }
  rpc::Json again = rpc::Json::object();
  again["id"] = request->id;
  again["cmd"] = request->cmd;
  again["args"] = request->args;
  std::string text;
  FUZZ_CHECK(rpc::append_json(text, again), "a parsed request cannot be written");
  auto reread = rpc::parse_request(text);
  FUZZ_CHECK(reread, "a written request does not parse");
  FUZZ_CHECK(reread->id == request->id && reread->cmd == request->cmd && reread->args == request->args,
             "a written request reads back differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the chunk size the stream arrives in.
  const std::size_t chunk = 1 + data[0] % 64;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<std::string> lines;
  rpc::LineSplitter splitter;
  for (std::size_t at = 0; at < input.size(); at += chunk) {
    splitter.feed(
        input.substr(at, chunk),
        [&](std::string_view line) {
          lines.emplace_back(line);
          return true;
        },
        [] {
          FUZZ_CHECK(false, "a line under the limit was taken as too long");
          return true;
        });
  }
  if (auto rest = splitter.take_rest()) lines.push_back(std::move(*rest));

  std::string joined;
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.find('\n') == std::string::npos, "a line holds a line feed");
    joined += line;
    joined += '\n';
  }
  const bool ends_in_lf = !input.empty() && input.back() == '\n';
  FUZZ_CHECK(joined == (ends_in_lf || input.empty() ? std::string(input) : std::string(input) + "\n"),
             "the lines are not the input cut at its line feeds");

  for (const std::string& line : lines) check_line(line);
  return 0;
}
