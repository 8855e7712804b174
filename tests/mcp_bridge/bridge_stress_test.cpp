// Many messages at once: every one is answered exactly once, and no reply
// line is torn by another.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>

#include "stress_run.h"

namespace mcp_bridge::e2e {
namespace {

TEST(BridgeStressTest, AnswersFiveHundredConcurrentMessagesExactlyOnce) {
  constexpr int kMessages = 500;
  const StressRun run = run_stress(kMessages, /*seed=*/20261213);
  EXPECT_EQ(run.bridge.exit_status, 0);
  EXPECT_EQ(run.bridge.err, "");
  EXPECT_EQ(run.requests_seen, static_cast<size_t>(kMessages));

  std::map<int, int> answers;  // id -> times answered
  for (const std::string& line : run.bridge.out_lines()) {
    const auto reply = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    ASSERT_FALSE(reply.is_discarded()) << line;
    ASSERT_TRUE(reply.contains("result")) << line;
    ++answers[reply.at("id").get<int>()];
  }
  ASSERT_EQ(answers.size(), static_cast<size_t>(kMessages));
  for (const auto& [id, count] : answers) {
    SCOPED_TRACE(id);
    EXPECT_GE(id, 0);
    EXPECT_LT(id, kMessages);
    EXPECT_EQ(count, 1);
  }
}

}  // namespace
}  // namespace mcp_bridge::e2e
