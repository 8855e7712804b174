#include "mcp_bridge/message_outline.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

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
    EXPECT_EQ(*got, c.want);
  }
}

TEST(OutlineMessageTest, RefusesWhatIsNotOneObjectOrArray) {
  for (const std::string_view text : {
           "", "Internal Server Error", "7", R"("id")", R"({"id":1,"result":"open)",
           R"({"id":1 "result":{}})", R"({id:1})", R"({"id":1,"result":{})",
           R"({"id":1,"result":{}} {})", R"([{"id":1},])", R"({"a":"\\"})" "\"}",
       }) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(outline_message(text).has_value());
  }
}

}  // namespace
}  // namespace mcp_bridge
