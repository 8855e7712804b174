/*
 * Runs answer_line over a table of single input lines against a fresh Core, comparing output,
 * diagnostic and stop for each; every line is passed as number 7, which shows only in the UTF-8
 * stop message.
 */
#include "app/serve_loop.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "storage/test_support.h"

namespace app {
namespace {

TEST(AnswerLineTest, TurnsOneInputLineIntoItsOutput) {
  storage::testing::TempDir dir;
  auto core = Core::open(dir.path());
  ASSERT_TRUE(core) << core.error();
  using namespace std::string_literals;
  struct Case {
    std::string raw;
    std::optional<std::string> output;
    std::optional<std::string> diagnostic;
    bool stop;
  };
  // A trailing carriage return is dropped like the line feed, lines of white space get no answer
  // at all, and a request with no id cannot be answered by id, so it becomes a core-protocol-error
  // event.
  const Case kCases[] = {
      {"", std::nullopt, std::nullopt, false},
      {" \t\r", std::nullopt, std::nullopt, false},
      {R"({"id":1,"cmd":"ping"})", R"({"id":1,"ok":"pong"})", std::nullopt, false},
      {R"({"id":1,"cmd":"ping"})"
       "\r",
       R"({"id":1,"ok":"pong"})", std::nullopt, false},
      {R"({"id":2,"cmd":"PING"})", R"({"id":2,"err":"unknown command `PING`"})", std::nullopt, false},
      {R"({"cmd":"ping"})",
       R"({"event":"core-protocol-error","payload":{"error":"missing field `id` at line 1 column 14"}})",
       std::nullopt, false},
      // A raw NUL makes the line invalid JSON; the rest of it is not lost silently.
      {"{\"id\":1,\"cmd\":\"ping\"}\0{\"id\":2,\"cmd\":\"ping\"}"s,
       R"({"event":"core-protocol-error","payload":{"error":"trailing characters at line 1 column 22"}})",
       std::nullopt, false},
      {"{\"id\":1,\"cmd\":\"ping\",\"args\":\"\xff\"}", std::nullopt,
       "[core] stopping: input line 7 is not valid UTF-8", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(fmt::format("{:?}", c.raw));
    const LineAnswer got = answer_line(**core, c.raw, 7);
    EXPECT_EQ(got.output, c.output);
    EXPECT_EQ(got.diagnostic, c.diagnostic);
    EXPECT_EQ(got.stop, c.stop);
  }
}

}  // namespace
}  // namespace app
