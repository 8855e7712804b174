/*
 * Tests for the JSON-RPC helpers: the exact bytes of error_reply_line for ids of every JSON type
 * and for fixed messages, and which ids collect_request_ids and collect_initialize_ids take from
 * single messages and batches. They also check that parse_message refuses anything but one JSON
 * document, including one nested too deeply.
 */
#include "mcp_bridge/jsonrpc.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "mcp_bridge/messages.h"

namespace mcp_bridge {
namespace {

using nlohmann::json;

// The expected line is built with id.dump(), so each id, of whatever type, must appear exactly as
// the library writes it. It sits between "error" and "jsonrpc" because keys are sorted.
TEST(ErrorReplyLineTest, SortsKeysAndCopiesIdOfAnyType) {
  struct Case {
    std::string_view id_json;
  };
  const Case kCases[] = {{"7"}, {"-3"}, {"1.5"}, {"\"abc\""}, {"null"}, {"true"},
                         {"[1,\"x\"]"}, {"{\"b\":1,\"a\":2}"}, {"\"\\u00e9\\n\""}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id_json);
    const json id = json::parse(c.id_json);
    EXPECT_EQ(error_reply_line(id, "Boom"),
              R"({"error":{"code":-32000,"message":"Boom"},"id":)" + id.dump() +
                  R"(,"jsonrpc":"2.0"})");
  }
}

TEST(ErrorReplyLineTest, KeepsMessageBytes) {
  EXPECT_EQ(error_reply_line(7, kUnreachableMessage),
            "{\"error\":{\"code\":-32000,\"message\":\"Can't reach Orvanta. Open Orvanta and "
            "turn on Configuration \xe2\x96\xb8 Claude Control \xe2\x96\xb8 Allow Claude to "
            "Connect.\"},\"id\":7,\"jsonrpc\":\"2.0\"}");
  EXPECT_EQ(error_reply_line(nullptr, kInvalidJsonMessage),
            R"({"error":{"code":-32000,"message":"Invalid JSON"},"id":null,"jsonrpc":"2.0"})");
}

// In the last batch, 3 is a reply and gives no id. 4 counts despite its "result" because it has a
// "method". 5 has neither, so it counts too. Elements that are not objects, nested arrays
// included, are ignored.
TEST(CollectRequestIdsTest, FindsIdsOfRequestsAndBatches) {
  struct Case {
    std::string_view message;
    std::string_view want;  // the ids as a JSON array
  };
  const Case kCases[] = {
      {R"({"jsonrpc":"2.0","id":1,"method":"ping"})", "[1]"},
      {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", "[null]"},
      {R"({"jsonrpc":"2.0","id":"a","method":"ping"})", R"(["a"])"},
      {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", "[]"},
      {R"([{"id":1},{"method":"n"},{"id":"two"},{"id":null}])", R"([1,"two",null])"},
      {R"([{"id":[1]},5,"x",[{"id":9}]])", "[[1]]"},  // only element objects count
      {"[]", "[]"},
      {"42", "[]"},
      {R"("id")", "[]"},
      {"null", "[]"},
      // The client's replies to the endpoint's own requests expect no answer.
      {R"({"jsonrpc":"2.0","id":3,"result":{}})", "[]"},
      {R"([{"id":3,"error":{}},{"id":4,"method":"m","result":1},{"id":5}])", "[4,5]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    // The vector is wrapped in json so that it compares with the expected array parsed from text.
    EXPECT_EQ(json(collect_request_ids(json::parse(c.message))), json::parse(c.want));
  }
}

// The method must be exactly "initialize", case included, and the member must have an id.
TEST(CollectInitializeIdsTest, FindsInitializeRequests) {
  struct Case {
    std::string_view message;
    std::string_view want;
  };
  const Case kCases[] = {
      {R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})", "[0]"},
      {R"([{"id":"x","method":"ping"},{"id":"y","method":"initialize"}])", R"(["y"])"},
      {R"({"jsonrpc":"2.0","method":"initialize"})", "[]"},
      {R"({"jsonrpc":"2.0","id":1,"method":"Initialize"})", "[]"},
      {R"({"jsonrpc":"2.0","id":1,"method":"notifications/initialized"})", "[]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(json(collect_initialize_ids(json::parse(c.message))), json::parse(c.want));
  }
}

// Trailing text, a second document, a trailing comma, single quotes, a number beyond double range,
// a cut-off literal and a NUL followed by junk are all refused. The NUL case needs its explicit
// length of 13 to keep the bytes after the NUL. Brackets inside a string and a bare scalar are
// accepted.
TEST(ParseMessageTest, RefusesWhatIsNotOneJsonDocument) {
  const std::string_view kInvalid[] = {"{", "}", "", "{\"id\":1}x", "{\"id\":1} {}",
                                       "[1,]", "{'id':1}", "1e999", "nul",
                                       std::string_view("{\"id\":1}\0junk", 13)};
  for (const std::string_view line : kInvalid) {
    SCOPED_TRACE(fmt::format("{:?}", line));
    EXPECT_FALSE(parse_message(line).has_value());
  }
  EXPECT_TRUE(parse_message(R"({"id":1,"s":"[[[{{{"})").has_value());
  EXPECT_TRUE(parse_message("0").has_value());
}

// A depth of 128 passes and 129 fails. The 100000-deep id is refused by the depth count before the
// JSON parser runs.
TEST(ParseMessageTest, LimitsNesting) {
  auto nested = [](size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  EXPECT_TRUE(parse_message(nested(kMaxNestingDepth)).has_value());
  EXPECT_FALSE(parse_message(nested(kMaxNestingDepth + 1)).has_value());
  EXPECT_FALSE(parse_message(R"({"id":)" + nested(100000) + "}").has_value());
  // Brackets inside strings, escaped quotes included, do not count.
  const std::string in_string = "[\"\\\"" + std::string(200, '[') + "\"]";
  EXPECT_TRUE(parse_message(in_string).has_value());
}

}  // namespace
}  // namespace mcp_bridge
