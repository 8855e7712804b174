#include "mcp_bridge/message_outline.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>
#include <string>

namespace mcp_bridge {
namespace {

MemberOutline object(std::string_view id, bool method, bool reply) {
  return MemberOutline{true, method, reply, id};
}

TEST(OutlineMessageTest, FindsIdsAndKindsWithoutParsing) {
  struct Case {
    std::string_view text;
    std::vector<MemberOutline> want;
  };
  const Case kCases[] = {
      {R"({"result":{"content":[{"text":"a \"quoted\" id\\"}]},"jsonrpc":"2.0","id":7})",
       {object("7", false, true)}},
      {R"( { "id" : "x\"y" , "error" : {"code":-1} } )", {object(R"("x\"y")", false, true)}},
      {R"({"method":"notifications/progress","params":{"id":3}})", {object("", true, false)}},
      {R"({"\u0069d":[1,{"a":"]"}],"result":null})", {object(R"([1,{"a":"]"}])", false, true)}},
      // A later duplicate wins, as in a full parse.
      {R"({"id":1,"id":2,"result":{}})", {object("2", false, true)}},
      {R"([{"id":1,"result":{}},5,{"method":"m"}])",
       {object("1", false, true), MemberOutline{}, object("", true, false)}},
      {"[]", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto got = outline_message(c.text);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->members, c.want);
    EXPECT_FALSE(got->has_line_break);
  }
}

TEST(OutlineMessageTest, SkipsLongStringsWithEscapesAnywhere) {
  // Strings go 64 bytes at a time; each shift puts the escapes across
  // another place, the block's end included.
  for (size_t lead = 0; lead < 140; ++lead) {
    const std::string text = R"({"result":")" + std::string(lead, 'a') + R"(\\\"\\)" +
                             std::string(100, 'b') + R"(","id":"z"})";
    SCOPED_TRACE(text);
    const auto got = outline_message(text);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->members, std::vector<MemberOutline>{object(R"("z")", false, true)});
  }
}

TEST(OutlineMessageTest, EndsStringsWhereAFullParseDoes) {
  // Random strings of backslash escapes, letters and the odd bare quote,
  // long enough to span several blocks; the id after the string is found
  // exactly when the JSON parser finds it.
  std::mt19937 random(7);
  // The bare quote last: half the rounds leave it out and must find the end.
  const std::string_view kPieces[] = {R"(\\)", R"(\")", "a", "a", "\\n", "\""};
  for (int round = 0; round < 4000; ++round) {
    const size_t pieces = std::size(kPieces) - (round % 2 == 0 ? 1 : 0);
    std::string content;
    const int length = static_cast<int>(random() % 200);
    for (int i = 0; i < length; ++i) content += kPieces[random() % pieces];
    const std::string text = R"({"result":")" + content + R"(","id":5})";
    SCOPED_TRACE(text);
    const auto parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    const auto got = outline_message(text);
    ASSERT_EQ(got.has_value(), !parsed.is_discarded());
    if (got) {
      EXPECT_EQ(got->members, std::vector<MemberOutline>{object("5", false, true)});
    }
  }
}

TEST(OutlineMessageTest, TellsWhetherLinesMustBeJoined) {
  const auto breaks = [](std::string_view text) { return outline_message(text)->has_line_break; };
  EXPECT_FALSE(breaks(R"({"id":1,"result":{"text":"a\nb"}})"));
  EXPECT_TRUE(breaks("{\r\n  \"id\": 1,\n  \"result\": {}\n}\n"));
  EXPECT_TRUE(breaks("{\"id\":1,\"result\":[1,\n2]}"));
}

TEST(OutlineMessageTest, RefusesWhatIsNotOneObjectOrArray) {
  for (const std::string& text : std::initializer_list<std::string>{
           "", "Internal Server Error", "7", R"("id")", R"({"id":1,"result":"open)",
           R"({"id":1 "result":{}})", R"({id:1})", R"({"id":1,"result":{})",
           R"({"id":1,"result":{}} {})", R"([{"id":1},])", R"({"a":"\\"})" "\"}",
           // Raw control characters are not allowed in strings, short or long.
           "{\"id\":1,\"result\":\"a\nb\"}",
           "{\"id\":1,\"result\":\"" + std::string(20, 'a') + "\tb\"}",
       }) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(outline_message(text).has_value());
  }
}

}  // namespace
}  // namespace mcp_bridge
