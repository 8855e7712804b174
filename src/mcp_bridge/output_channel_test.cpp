#include "mcp_bridge/output_channel.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "mcp_bridge/testing_helpers.h"

namespace mcp_bridge {
namespace {

TEST(WriteOutputLineTest, ConcurrentLinesNeverInterleave) {
  test_support::CapturedOutput output;
  constexpr int kThreads = 8;
  constexpr int kLinesEach = 200;
  // Long lines, so that an unlocked writer would be cut off mid-line by the
  // stream's buffer.
  auto line_of = [](int thread) { return std::string(10000, static_cast<char>('a' + thread)); };
  {
    std::vector<std::jthread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([&, t] {
        for (int i = 0; i < kLinesEach; ++i) write_output_line(output.channel(), line_of(t));
      });
    }
  }
  const std::vector<std::string> lines = output.lines();
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesEach));
  for (const std::string& line : lines) {
    ASSERT_EQ(line, line_of(line.front() - 'a'));
  }
}

}  // namespace
}  // namespace mcp_bridge
