#include "rpc/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rpc {
namespace {

// The lines of `stream` fed in chunks of `chunk` bytes to a splitter whose
// limit is 8 bytes; a line dropped as too long shows as "<too long>".
std::vector<std::string> split(std::string_view stream, std::size_t chunk) {
  LineSplitter splitter(8);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < stream.size(); at += chunk) {
    splitter.feed(
        stream.substr(at, chunk),
        [&](std::string_view line) {
          lines.emplace_back(line);
          return true;
        },
        [&] {
          lines.emplace_back("<too long>");
          return true;
        });
  }
  if (splitter.rest_too_long()) lines.emplace_back("<too long, last>");
  else if (auto rest = splitter.take_rest()) lines.push_back(std::move(*rest));
  return lines;
}

TEST(LineSplitterTest, DropsLinesLongerThanTheLimitWhateverTheChunks) {
  struct Case {
    std::string stream;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {"12345678\n123456789\nok\n", {"12345678", "<too long>", "ok"}},
      {"123456789012345678901234\n\nlast", {"<too long>", "", "last"}},
      {"a\n123456789", {"a", "<too long, last>"}},
      {"123456789\n123456789\n", {"<too long>", "<too long>"}},
  };
  for (const Case& c : kCases) {
    for (std::size_t chunk : {1u, 3u, 8u, 9u, 64u}) {
      SCOPED_TRACE(testing::Message() << c.stream << " in chunks of " << chunk);
      EXPECT_EQ(split(c.stream, chunk), c.want);
    }
  }
}

}  // namespace
}  // namespace rpc
