/*
 * Tests how answers from the HTTP endpoint become lines on the client's output. ReplyWriter is
 * driven by hand through on_head, each on_event and then finish, using canned heads, bodies,
 * events and failures. forward_message and answer_undeliverable are run against loopback ports
 * that either refuse connections or accept and never answer. The cases expect that a reply
 * matching an open request id is passed through, and that every other open id gets exactly one
 * error line. Notifications and the client's own replies get nothing, and the initialize answer
 * fills the SessionState that later requests read.
 */
#include "mcp_bridge/forward.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "mcp_bridge/jsonrpc.h"
#include "mcp_bridge/messages.h"
#include "mcp_bridge/tcp_connection.h"
#include "mcp_bridge/testing_helpers.h"

namespace mcp_bridge {
namespace {

using nlohmann::json;

// Most cases expect an error line for id 7 whenever the answer holds no matching reply.
constexpr std::string_view kRequest = R"({"jsonrpc":"2.0","id":7,"method":"tools/call"})";
// It has no id, so no case expects any output for it, whatever the status or failure.
constexpr std::string_view kNotification =
    R"({"jsonrpc":"2.0","method":"notifications/initialized"})";

// What a ReplyWriter writes for `message` when the answer has `head` and
// then, for an event stream, `events`, otherwise `body`; `failure` is how the
// reading ended.
std::vector<std::string> replies_for(std::string_view message, const ResponseHead& head,
                                     const std::string& body,
                                     const std::vector<std::string>& events = {},
                                     const std::optional<NetFailure>& failure = {}) {
  // Fresh output and session for each call keep cases from sharing a session id or protocol
  // version.
  test_support::CapturedOutput output;
  SessionState session;
  ReplyWriter writer(json::parse(message), session, output.channel());
  // The calls follow the reader's order: head first, then each event as it completes, then finish
  // with the whole response.
  writer.on_head(head);
  for (const std::string& event : events) writer.on_event(event);
  // For an event stream the body passed is empty, since its content reaches the writer only
  // through on_event.
  writer.finish(HttpResponse{head, ByteBuffer(head.event_stream ? "" : body), failure});
  return output.lines();
}

// Both flags are off and the session id and length fields are empty, so the answer is read as one
// plain JSON body.
ResponseHead json_head(uint16_t status) {
  return ResponseHead{status, false, false, std::nullopt, std::nullopt};
}
// A 200 answer that is both chunked and an event stream, used by the cases that pass events.
const ResponseHead kStreamHead{200, true, true, std::nullopt, std::nullopt};

// A bridge context for a target, with its own session and pending calls.
struct TestBridge {
  // Fields are initialised in declaration order, so target, output, session and pending exist
  // before bridge takes references to them; moving bridge above them would hand it unconstructed
  // objects.
  explicit TestBridge(BridgeTarget endpoint_target, Timeouts timeouts = kDefaultTimeouts)
      : target(std::move(endpoint_target)),
        bridge{Endpoint{target, "", timeouts}, session, output.channel(), pending} {}
  BridgeTarget target;  // the endpoint refers to it, so it lives as long as the bridge
  test_support::CapturedOutput output;
  SessionState session;
  PendingCalls pending;
  BridgeContext bridge;
};

// The error text expected when an answer with this status held no reply for a request id.
std::string no_reply(uint16_t status) {
  return fmt::format("Orvanta answered HTTP {} without a reply to this request.", status);
}

// Each case feeds one message and one answer through replies_for and compares every written line,
// in order.
TEST(ReplyWriterTest, PassesRepliesAndAnswersEveryOtherIdOnce) {
  struct Case {
    std::string name;
    std::string_view message;
    ResponseHead head;
    std::string body;
    std::vector<std::string> events;
    std::vector<std::string> want;
  };
  const std::string kReply = R"({"jsonrpc":"2.0","id":7,"result":{}})";
  // Ids 7 and "b" around a notification: the answers must cover both ids and skip the
  // notification.
  const std::string kBatch = R"([{"id":7,"method":"a"},{"method":"n"},{"id":"b","method":"c"}])";
  // Byte 300 is the middle of a two-byte character.
  std::string long_reason = "x";
  // One ASCII byte plus 200 two-byte characters makes 401 bytes; substr(0, 299) keeps "x" and 149
  // whole characters, dropping the one a 300-byte cut would split, before the ellipsis.
  for (int i = 0; i < 200; ++i) long_reason += "\u00e9";
  // Expected: CR and LF inside a reply are removed so it fits one line; an id-null error's message
  // is appended to the no-reply text; 401 and 403 answer every id with the token message even when
  // a reply came; junk and id-null events in a stream are dropped.
  const Case kCases[] = {
      {"reply", kRequest, json_head(200), kReply, {}, {kReply}},
      {"reply over several lines", kRequest, json_head(200),
       "{\r\n  \"id\": 7,\n  \"result\": {}\n}\n", {}, {R"({  "id": 7,  "result": {}})"}},
      {"reply with an error status", kRequest, json_head(400),
       R"({"id":7,"error":{"code":-1,"message":"m"}})", {},
       {R"({"id":7,"error":{"code":-1,"message":"m"}})"}},
      {"406 with an id-null error", kRequest, json_head(406),
       R"({"jsonrpc":"2.0","id":null,"error":{"code":-32000,"message":"Not Acceptable: x"}})", {},
       {error_reply_line(7, "Orvanta answered HTTP 406 without a reply to this request: "
                            "Not Acceptable: x")}},
      {"long reason cut between characters", kRequest, json_head(400),
       json{{"id", nullptr}, {"error", {{"message", long_reason}}}}.dump(), {},
       {error_reply_line(7, "Orvanta answered HTTP 400 without a reply to this request: " +
                                long_reason.substr(0, 299) + "\u2026")}},
      {"500 plain text", kRequest, json_head(500), "Internal Server Error", {},
       {error_reply_line(7, no_reply(500))}},
      {"200 empty", kRequest, json_head(200), "", {}, {error_reply_line(7, no_reply(200))}},
      {"202 empty", kRequest, json_head(202), "\r\n", {}, {error_reply_line(7, no_reply(202))}},
      {"reply to another id", kRequest, json_head(200), R"({"id":8,"result":{}})", {},
       {error_reply_line(7, no_reply(200))}},
      {"not a reply", kRequest, json_head(200), R"({"id":7})", {},
       {error_reply_line(7, no_reply(200))}},
      {"batch partly answered", kBatch, json_head(200), R"([{"id":"b","result":1}])", {},
       {R"([{"id":"b","result":1}])", error_reply_line(7, no_reply(200))}},
      {"event stream", kRequest, kStreamHead, "",
       {R"({"method":"notifications/progress"})", ": junk", R"({"id":null,"error":{}})",
        "{\"id\":7,\n\"result\":{}}"},
       {R"({"method":"notifications/progress"})", R"({"id":7,"result":{}})"}},
      {"event stream without the reply", kBatch, kStreamHead, "",
       {R"({"id":"b","result":2})"},
       {R"({"id":"b","result":2})", error_reply_line(7, no_reply(200))}},
      {"token rejected", kBatch, json_head(403), kReply, {},
       {error_reply_line(7, kTokenRejectedMessage), error_reply_line("b", kTokenRejectedMessage)}},
      {"token rejected in a stream", kRequest,
       ResponseHead{401, false, true, std::nullopt, std::nullopt}, "",
       {kReply}, {error_reply_line(7, kTokenRejectedMessage)}},
      {"notification", kNotification, json_head(400), R"({"id":null,"error":{}})", {}, {}},
      {"notification accepted", kNotification, json_head(202), "", {}, {}},
      {"the client's own reply", R"({"jsonrpc":"2.0","id":3,"result":{}})", json_head(500), "",
       {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // An empty want means the writer must stay silent for that message.
    EXPECT_EQ(replies_for(c.message, c.head, c.body, c.events), c.want);
  }
}

// A stream that breaks after answering id 2 must still answer id 1: a timed-out read gives the
// timeout message, any other failure kind the unreachable one, whatever the detail text.
TEST(ReplyWriterTest, AnswersIdsLeftOpenByAFailure) {
  struct Case {
    NetFailure failure;
    std::string_view message;
  };
  const Case kCases[] = {
      {{NetFailure::Kind::kOther, "stream ended early"}, kUnreachableMessage},
      {{NetFailure::Kind::kOther, "read: Connection reset by peer"}, kUnreachableMessage},
      {{NetFailure::Kind::kTimedOut, "timed out: read"}, kTimedOutMessage},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.failure.detail);
    const std::string batch = R"([{"id":1,"method":"a"},{"id":2,"method":"b"}])";
    EXPECT_EQ(replies_for(batch, kStreamHead, "", {R"({"id":2,"result":{}})"}, c.failure),
              (std::vector<std::string>{R"({"id":2,"result":{}})",
                                        error_reply_line(1, c.message)}));
  }
}

// When finish gets only a failure and no response, the request's id gets the message for the
// failure's kind and the notification gets nothing.
TEST(ReplyWriterTest, AnswersEveryIdWhenNoAnswerCame) {
  struct Case {
    NetFailure error;
    std::string_view message;
  };
  const Case kCases[] = {
      {{NetFailure::Kind::kTimedOut, "timed out: read"}, kTimedOutMessage},
      {{NetFailure::Kind::kTimedOut, "timed out: connect"}, kTimedOutMessage},
      {{NetFailure::Kind::kOther, "connect: Connection refused"}, kUnreachableMessage},
      {{NetFailure::Kind::kOther, "bad response"}, kUnreachableMessage},
      {{NetFailure::Kind::kOther, "bad status"}, kUnreachableMessage},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.error.detail);
    for (const std::string_view message : {kRequest, kNotification}) {
      test_support::CapturedOutput output;
      SessionState session;
      ReplyWriter writer(json::parse(message), session, output.channel());
      // An Unexpected stands for a request that got no head at all, so on_head is never called.
      writer.finish(Unexpected<NetFailure>(c.error));
      EXPECT_EQ(output.lines(), message == kRequest
                                    ? std::vector<std::string>{error_reply_line(7, c.message)}
                                    : std::vector<std::string>{});
    }
  }
}

// The initialize answer, as a JSON body or as a stream event, supplies the session id from its
// head and the protocol version from its result.
TEST(ReplyWriterTest, TakesSessionAndVersionFromTheInitializeAnswer) {
  constexpr std::string_view kInitialize = R"({"jsonrpc":"2.0","id":0,"method":"initialize"})";
  const std::string kInitialized =
      R"({"jsonrpc":"2.0","id":0,"result":{"protocolVersion":"2025-06-18"}})";
  for (const bool stream : {false, true}) {
    SCOPED_TRACE(stream);
    test_support::CapturedOutput output;
    SessionState session;
    // With earlier values already in the session, the test shows the initialize request goes out
    // without session headers and the answer replaces them.
    session.remember_answer("old", true);
    ReplyWriter writer(json::parse(kInitialize), session, output.channel());
    EXPECT_EQ(writer.request_headers(), SessionHeaders{});
    const ResponseHead head{200, false, stream, "new", std::nullopt};
    writer.on_head(head);
    if (stream) writer.on_event(kInitialized);
    writer.finish(HttpResponse{head, ByteBuffer(stream ? "" : kInitialized), std::nullopt});
    EXPECT_EQ(output.lines(), std::vector<std::string>{kInitialized});
    EXPECT_EQ(session.headers_for(false), (SessionHeaders{"new", "2025-06-18"}));

    // Later messages carry them; a protocol version in another reply is not
    // taken for the agreed one.
    ReplyWriter later(json::parse(kRequest), session, output.channel());
    // A request after initialize carries both the new session id and the agreed version.
    EXPECT_EQ(later.request_headers(), (SessionHeaders{"new", "2025-06-18"}));
    later.on_head(json_head(200));
    // This reply's protocolVersion must not replace the version agreed during initialize.
    later.on_event(R"({"id":7,"result":{"protocolVersion":"1999"}})");
    EXPECT_EQ(session.headers_for(false), (SessionHeaders{"new", "2025-06-18"}));
  }
}

// Cancelling one id of a batch keeps the connection while the other is wanted; cancelling the last
// aborts it, and finish then writes nothing even though the read failed.
TEST(ReplyWriterTest, WritesNothingForACancelledRequest) {
  const std::string batch = R"([{"id":1,"method":"a"},{"id":2,"method":"b"}])";
  test_support::CapturedOutput output;
  SessionState session;
  PendingCalls pending;
  // Passing the call ties the writer's waiting state to cancellations of ids 1 and 2.
  const std::shared_ptr<PendingCall> call = pending.add({1, 2});
  ReplyWriter writer(json::parse(batch), session, output.channel(), call.get());
  writer.on_head(kStreamHead);
  pending.cancel(1);
  EXPECT_TRUE(writer.waiting());
  // The reply for cancelled id 1 still arrives; the empty output at the end shows it is not
  // written.
  writer.on_event(R"({"id":1,"result":{}})");
  EXPECT_FALSE(call->connection().aborted());  // request 2 is still wanted
  pending.cancel(2);
  EXPECT_FALSE(writer.waiting());
  EXPECT_TRUE(call->connection().aborted());
  writer.finish(HttpResponse{kStreamHead, ByteBuffer(), NetFailure{NetFailure::Kind::kOther, "read: reset"}});
  EXPECT_EQ(output.lines(), std::vector<std::string>{});
}

TEST(ForwardMessageTest, AnswersInvalidJsonWithoutConnecting) {
  // A target nobody listens on: any attempt to connect would add an
  // unreachable error for the id.
  const test_support::LoopbackPort closed(/*listening=*/false);
  TestBridge test({"127.0.0.1", "/mcp", closed.port()});
  // The object is cut off, so the text cannot be parsed and the error goes out with a null id.
  forward_message(test.bridge, "{\"id\":7");
  EXPECT_EQ(test.output.lines(),
            std::vector<std::string>{error_reply_line(nullptr, kInvalidJsonMessage)});
}

// Without a listener, each id in the line gets the unreachable message in batch order, even batch
// entries with no method; notifications alone or in a batch get nothing.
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
    // A fresh bridge for each case keeps their outputs and sessions apart.
    TestBridge test(target);
    forward_message(test.bridge, c.line);
    EXPECT_EQ(test.output.lines(), c.want);
  }
}

// The port accepts the connection but never answers, so the shortened timeouts end the wait and
// the string id "slow" gets the timeout message.
TEST(ForwardMessageTest, TimesOutOnEndpointThatNeverAnswers) {
  const test_support::LoopbackPort silent(/*listening=*/true);
  const Timeouts kShort{std::chrono::milliseconds(200), std::chrono::seconds(5)};
  TestBridge test({"127.0.0.1", "/mcp", silent.port()}, kShort);
  forward_message(test.bridge, R"({"id":"slow","method":"x"})");
  EXPECT_EQ(test.output.lines(),
            std::vector<std::string>{error_reply_line("slow", kTimedOutMessage)});
}

// Each id in a batch gets the unreachable message, unparsable text gets one invalid-JSON error
// with a null id, and a lone notification gets nothing.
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
