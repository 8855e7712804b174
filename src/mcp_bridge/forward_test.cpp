#include "mcp_bridge/forward.h"

#include <gtest/gtest.h>

#include "mcp_bridge/jsonrpc.h"
#include "mcp_bridge/messages.h"
#include "mcp_bridge/tcp_connection.h"
#include "mcp_bridge/testing_helpers.h"

namespace mcp_bridge {
namespace {

using nlohmann::json;

const std::vector<json> kTwoIds = {7, "b"};

std::vector<std::string> errors_for_two_ids(std::string_view message) {
  return {error_reply_line(7, message), error_reply_line("b", message)};
}

TEST(ReplyLinesTest, PassesAnswersThroughAsOneLine) {
  struct Case {
    uint16_t status;
    std::string body;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {200, R"({"id":7,"result":{}})", {R"({"id":7,"result":{}})"}},
      {200, "{\r\n  \"id\": 7,\n  \"result\": {}\n}\n", {R"({  "id": 7,  "result": {}})"}},
      {200, "  {\"id\":7} ", {"  {\"id\":7} "}},  // written untrimmed
      {202, "", {}},
      {202, "\r\n \t\r\n", {}},  // blank once line breaks are gone
      {200, "", {}},
      {500, "Internal error", {"Internal error"}},  // any other status passes through too
      {400, "\xef\xbf\xbd", {"\xef\xbf\xbd"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.status << " " << c.body);
    EXPECT_EQ(reply_lines(HttpResponse{c.status, c.body}, kTwoIds), c.want);
  }
}

TEST(ReplyLinesTest, EmptyErrorAnswerStillAnswersEveryId) {
  for (const uint16_t status : {404, 500, 503}) {
    SCOPED_TRACE(status);
    EXPECT_EQ(reply_lines(HttpResponse{status, "\r\n"}, kTwoIds), errors_for_two_ids(kUnreachableMessage));
    EXPECT_EQ(reply_lines(HttpResponse{status, ""}, {}), std::vector<std::string>{});
  }
}

TEST(ReplyLinesTest, AnswersEveryIdWhenTokenIsRejected) {
  for (const uint16_t status : {401, 403}) {
    SCOPED_TRACE(status);
    EXPECT_EQ(reply_lines(HttpResponse{status, R"({"error":"nope"})"}, kTwoIds),
              errors_for_two_ids(kTokenRejectedMessage));
    EXPECT_EQ(reply_lines(HttpResponse{status, ""}, {}), std::vector<std::string>{});
  }
}

TEST(ReplyLinesTest, TellsTimeOutsFromOtherFailures) {
  struct Case {
    std::string error;
    std::string_view message;
  };
  const Case kCases[] = {
      {std::string(kTimedOutError) + ": read", kTimedOutMessage},
      {std::string(kTimedOutError) + ": connect", kTimedOutMessage},
      {"connect: Connection refused", kUnreachableMessage},
      {"bad response", kUnreachableMessage},
      {"bad status", kUnreachableMessage},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(reply_lines(fail(c.error), kTwoIds), errors_for_two_ids(c.message));
    EXPECT_EQ(reply_lines(fail(c.error), {}), std::vector<std::string>{});
  }
}

TEST(ForwardMessageTest, AnswersInvalidJsonWithoutConnecting) {
  test_support::CapturedOutput output;
  // A target nobody listens on: any attempt to connect would add an
  // unreachable error for the id.
  const test_support::LoopbackPort closed(/*listening=*/false);
  forward_message({"127.0.0.1", "/mcp", closed.port()}, "", "{\"id\":7", output.channel());
  EXPECT_EQ(output.lines(), std::vector<std::string>{error_reply_line(nullptr, kInvalidJsonMessage)});
}

TEST(ForwardMessageTest, AnswersIdsWhenNothingListens) {
  const test_support::LoopbackPort closed(/*listening=*/false);
  const BridgeTarget target{"127.0.0.1", "/mcp", closed.port()};
  struct Case {
    std::string_view line;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {R"({"jsonrpc":"2.0","id":7,"method":"ping"})", {error_reply_line(7, kUnreachableMessage)}},
      {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", {}},
      {R"([{"id":1},{"method":"n"},{"id":2}])",
       {error_reply_line(1, kUnreachableMessage), error_reply_line(2, kUnreachableMessage)}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    test_support::CapturedOutput output;
    forward_message(target, "", c.line, output.channel());
    EXPECT_EQ(output.lines(), c.want);
  }
}

TEST(ForwardMessageTest, TimesOutOnEndpointThatNeverAnswers) {
  const test_support::LoopbackPort silent(/*listening=*/true);
  test_support::CapturedOutput output;
  const Timeouts kShort{std::chrono::milliseconds(200), std::chrono::seconds(5)};
  forward_message({"127.0.0.1", "/mcp", silent.port()}, "", R"({"id":"slow","method":"x"})",
                  output.channel(), kShort);
  EXPECT_EQ(output.lines(), std::vector<std::string>{error_reply_line("slow", kTimedOutMessage)});
}

TEST(AnswerUndeliverableTest, AnswersIdsAsUnreachable) {
  test_support::CapturedOutput output;
  answer_undeliverable(R"([{"id":1},{"method":"n"},{"id":"x"}])", output.channel());
  answer_undeliverable("{", output.channel());
  answer_undeliverable(R"({"method":"n"})", output.channel());
  EXPECT_EQ(output.lines(), (std::vector<std::string>{
                                error_reply_line(1, kUnreachableMessage),
                                error_reply_line("x", kUnreachableMessage),
                                error_reply_line(nullptr, kInvalidJsonMessage),
                            }));
}

}  // namespace
}  // namespace mcp_bridge
