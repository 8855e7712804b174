/*
 * Tests the request-line protocol through parse_request and response_line. Most tests walk a table
 * of cases, each run under SCOPED_TRACE so a failure names its input. Parsing tests cover both
 * request forms, exact error texts with line and column, the nesting and tree-size limits,
 * surrogate escapes, raw NUL bytes, and error texts that never echo the input. Response tests
 * check the envelope's order, the err form, and that a written Reply is carried byte for byte
 * while a Json value is escaped and made valid UTF-8.
 */
#include "rpc/request.h"

#include <gtest/gtest.h>

#include <string>

#include "rpc/json_writer.h"

namespace {

TEST(ParseRequestTest, AcceptsObjectAndArrayForms) {
  // Expected args are held as dumped JSON text, so absent args and an explicit null both compare
  // as "null".
  struct Case {
    std::string line;
    std::uint64_t id;
    std::string cmd;
    std::string args;  // args as JSON text
  };
  // Rows cover the array form (positions 0, 1, 2 are id, cmd, args), the largest u64 id read
  // exactly, unknown keys ignored even when repeated, members in any order, and surrounding spaces
  // and a tab.
  const Case cases[] = {
      {R"({"id":1,"cmd":"ping"})", 1, "ping", "null"},
      {R"({"id":1,"cmd":"ping","args":null})", 1, "ping", "null"},
      {R"([1,"ping"])", 1, "ping", "null"},
      {R"([2,"x",{"a":1}])", 2, "x", R"({"a":1})"},
      {R"({"id":18446744073709551615,"cmd":"ping"})", 18446744073709551615u, "ping", "null"},
      {R"({"id":5,"cmd":"ping","extra":true,"extra":false})", 5, "ping", "null"},
      {R"({"args":{"k":"v"},"cmd":"c","id":0})", 0, "c", R"({"k":"v"})"},
      {" {\"id\":1,\"cmd\":\"ping\"} \t", 1, "ping", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto r = rpc::parse_request(c.line);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->id, c.id);
    EXPECT_EQ(r->cmd, c.cmd);
    EXPECT_EQ(r->args.dump(), c.args);
  }
}

// Error texts are compared whole. The column is where the reader stopped: `{"cmd":"ping"}` is 14
// characters, so the missing `id` is reported at column 14, its closing brace.
TEST(ParseRequestTest, ReportsReasonAndPosition) {
  struct Case {
    std::string line;
    std::string error;
  };
  // A repeated `id` fails at column 12, just after the second key, while repeated unknown keys
  // passed above. `[1]` is refused by its length, with the message naming three elements.
  const Case cases[] = {
      {R"({"cmd":"ping"})", "missing field `id` at line 1 column 14"},
      {R"({"id":1})", "missing field `cmd` at line 1 column 8"},
      {R"({"id":-1,"cmd":"ping"})", "invalid type: integer, expected u64 at line 1 column 22"},
      {R"({"id":1.0,"cmd":"ping"})", "invalid type: floating point, expected u64 at line 1 column 23"},
      {R"({"id":"1","cmd":"ping"})", "invalid type: string, expected u64 at line 1 column 23"},
      {R"({"id":1,"cmd":7})", "invalid type: integer, expected a string at line 1 column 16"},
      {R"({"id":1,"id":2,"cmd":"ping"})", "duplicate field `id` at line 1 column 12"},
      {R"([1])", "invalid length 1, expected struct Request with 3 elements at line 1 column 3"},
      {R"([1,"ping",null,4])", "trailing characters at line 1 column 17"},
      {R"({"id":3,"cmd":"ping"} {"id":4,"cmd":"ping"})", "trailing characters at line 1 column 23"},
      {R"("ping")", "invalid type: string, expected struct Request at line 1 column 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto r = rpc::parse_request(c.line);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(ParseRequestTest, RefusesSyntaxErrorsAndDeepNesting) {
  // 127 arrays inside the object make 128 levels and are read; 128 inside make 129 and are
  // refused. A bare run of brackets fails at column 129, the 129th `[`.
  const std::string at_limit = std::string(127, '[') + std::string(127, ']');
  EXPECT_TRUE(rpc::parse_request(R"({"id":1,"cmd":"x","args":)" + at_limit + "}"));

  struct Case {
    std::string line;
    std::string reason_prefix;
  };
  const Case cases[] = {
      {R"({"id":1,"cmd":"x","args":)" + std::string(128, '[') + std::string(128, ']') + "}",
       "recursion limit exceeded at line 1 column"},
      {std::string(10000, '[') + std::string(10000, ']'), "recursion limit exceeded at line 1 column 129"},
      {"not json", "syntax error"},
      {"{", "syntax error"},
      {"{\"id\":1,\"cmd\":\"a\x01\"}", "syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 60));
    auto r = rpc::parse_request(c.line);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().substr(0, c.reason_prefix.size()), c.reason_prefix);
    // Whatever the reason, every refusal must carry a position.
    EXPECT_NE(r.error().find(" at line 1 column "), std::string::npos) << r.error();
  }
}

// A document whose tree would cost far more than its text (many tiny
// containers) is refused; dense documents of plain values are read.
TEST(ParseRequestTest, TreeMemoryStaysWithinAMultipleOfTheText) {
  // Builds `[item,item,...]` of at least `bytes` characters, then turns the last comma into `]`.
  // For example, item "1" with bytes 4 gives "[1,", then "[1,1,", then "[1,1]".
  const auto repeated = [](std::string_view item, std::size_t bytes) {
    std::string list = "[";
    while (list.size() < bytes) list.append(item).push_back(',');
    list.back() = ']';
    return R"({"id":1,"cmd":"x","args":)" + list + "}";
  };
  struct Case {
    std::string name;
    std::string line;
    bool read;
  };
  // Each document is about 4 MiB (4 << 20). Plain numbers, strings and records are read; many tiny
  // containers of the same total size are refused.
  const Case cases[] = {
      {"numbers", repeated("1", 4 << 20), true},
      {"words", repeated(R"("word")", 4 << 20), true},
      {"records", repeated(R"({"id":"f1","label":"User name","kind":"text"})", 4 << 20), true},
      {"empty arrays", repeated("[]", 4 << 20), false},
      {"nested arrays", repeated("[[[]]]", 4 << 20), false},
      {"one-member objects", repeated(R"({"":[]})", 4 << 20), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = rpc::parse_request(c.line);
    if (c.read) {
      EXPECT_TRUE(r) << r.error();
    } else {
      ASSERT_FALSE(r);
      // Refusal names its own reason, separate from the recursion limit and syntax errors.
      EXPECT_TRUE(r.error().starts_with("document too large for its size at line 1 column ")) << r.error();
    }
  }
  // The same empty-array pattern at 64 KiB is read, so refusal depends on size as well as shape.
  EXPECT_TRUE(rpc::parse_request(repeated("[]", 64 << 10)));  // small requests have room to spare
}

// A page can name a field with a lone UTF-16 surrogate, which a shell in
// JavaScript sends as its escape: it reads as U+FFFD, as in a browser, so the
// request is answered.
TEST(ParseRequestTest, LoneSurrogateEscapeReadsAsReplacementCharacter) {
  struct Case {
    std::string json;  // a JSON string
    std::string want;  // its text
  };
  // Rows show that a lone high or low surrogate becomes U+FFFD, and that a high surrogate followed
  // by a valid pair yields U+FFFD then one four-byte character. An escaped backslash makes the
  // following `ud800` plain text.
  const Case kCases[] = {
      {R"("\ud800")", "\xEF\xBF\xBD"},
      {R"("a\uDBFFb")", "a\xEF\xBF\xBD" "b"},
      {R"("\udc00\ud800")", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {R"("\ud800\ud800\udc00")", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\ud800\n")", "\xEF\xBF\xBD\n"},
      {R"("\\ud800")", "\\ud800"},  // an escaped backslash, then plain text
      {R"("\\\ud800")", "\\\xEF\xBF\xBD"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.json);
    auto r = rpc::parse_request(R"({"id":1,"cmd":"x","args":)" + c.json + "}");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->args.get<std::string>(), c.want);
  }
  // An escape with too few hex digits after a lone surrogate is still a syntax error, and it
  // carries a position.
  auto broken = rpc::parse_request(R"({"id":1,"cmd":"x","args":"\ud800\u12"})");
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().find(" at line 1 column ") != std::string::npos) << broken.error();
}

// A raw NUL byte is a control character like any other: it must not end the
// document early and let the rest of the line go unread.
TEST(ParseRequestTest, RefusesRawNulBytes) {
  using namespace std::string_literals;
  struct Case {
    std::string line;
    std::string error;
  };
  // After the 21-character object `{"id":1,"cmd":"ping"}` the NUL sits at column 22 and counts as
  // trailing characters. Inside a string it is an unescaped control character.
  const Case cases[] = {
      {"{\"id\":1,\"cmd\":\"ping\"}\0{\"id\":2,\"cmd\":\"ping\"}"s, "trailing characters at line 1 column 22"},
      {"{\"id\":1,\"cmd\":\"ping\"} \0"s, "trailing characters at line 1 column 23"},
      {"{\"id\":1,\0\"cmd\":\"ping\"}"s,
       "syntax error while parsing object key - invalid literal; expected string literal at line 1 column 9"},
      {"[1,\"ping\",7\0]"s, "syntax error while parsing array - invalid literal; expected ']' at line 1 column 12"},
      {"\0"s, "syntax error while parsing value - invalid literal; expected '[', '{', or a literal at line 1 column 1"},
      {"{\"id\":1,\"cmd\":\"pi\0ng\"}"s,
       "syntax error while parsing value - invalid string: control character U+0000 (NUL) must be escaped to "
       "\\u0000 at line 1 column 18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto r = rpc::parse_request(c.line);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
  }
}

// Error texts name the reason and the position, never the input: a request
// may carry a master password, and the shell may log protocol errors.
TEST(ParseRequestTest, ErrorsNeverQuoteTheInput) {
  const std::string secret = "Hunter2pw";
  // Each line breaks the secret's request in a different place: a raw tab, the secret as an id or
  // unquoted value, an unterminated string, bad escapes, a truncated multi-byte sequence, a number
  // with a huge exponent, trailing text, a wrong id type, and a raw control byte.
  const std::string lines[] = {
      R"({"id":30,"cmd":"vault_unlock","args":{"masterPassword":")" + secret + "\t\"}}",
      R"({"id":")" + secret + R"(","cmd":"vault_unlock"})",
      R"([")" + secret + R"(","vault_unlock"])",
      R"({"id":1,"cmd":)" + secret + "}",
      R"({"id":1,"cmd":"x","args":{"p":)" + secret + "}}",
      R"({"id":1,"cmd":"x","args":{"p":")" + secret,
      R"({"id":1,"cmd":"x","args":{"p":")" + secret + R"(\u12"}})",
      R"({"id":1,"cmd":"x","args":{"p":")" + secret + R"(\q"}})",
      R"({"id":1,"cmd":"x","args":{"p":"\ud800\u)" + secret + R"("}})",
      R"({"id":1,"cmd":"x","args":{"p":")" + secret + "\xC3\"}}",
      R"({"id":1,"cmd":"x","args":{"p":1)" + std::string("31415926") + R"(e99999}})",
      R"({"id":1,"cmd":"x"} )" + secret,
      R"({"id":1,"cmd":"x"} ")" + secret + "\"",
      R"({"id":true,"cmd":"x","args":")" + secret + "\"}",
      R"({"id":1,"cmd":")" + secret + "\x01\"}",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    auto r = rpc::parse_request(line);
    ASSERT_FALSE(r);
    // Neither the secret nor the digits of the oversized number may appear in the error, yet the
    // position must.
    EXPECT_EQ(r.error().find(secret), std::string::npos) << r.error();
    EXPECT_EQ(r.error().find("31415926"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find(" at line 1 column "), std::string::npos) << r.error();
  }
}

TEST(ResponseLineTest, WritesEnvelopeInFixedOrder) {
  // The object is built with its keys out of order.
  const rpc::Json result = rpc::sorted_object({{"zeta", 1}, {"alpha", "a\nb\"/\x7f\x01"}});
  EXPECT_EQ(*rpc::response_line(7, result), R"({"id":7,"ok":{"alpha":"a\nb\"/)" "\x7f" R"(\u0001","zeta":1}})");
  EXPECT_EQ(*rpc::response_line(8, Result<rpc::Json>(fail("nope"))), R"({"id":8,"err":"nope"})");
  EXPECT_EQ(*rpc::response_line(9, rpc::Json()), R"({"id":9,"ok":null})");
  // The invalid byte 0xFF in a string value is written as U+FFFD, so the line is still produced.
  EXPECT_EQ(*rpc::response_line(10, rpc::Json("A\xFF" "B")), "{\"id\":10,\"ok\":\"A\xEF\xBF\xBD" "B\"}");
}

// A result whose text is already written is carried as it stands; values that
// merely resemble written text are written as the values they are.
TEST(ResponseLineTest, CarriesWrittenTextUnchanged) {
  const std::string listing = R"({"entries":[{"title":"a\"b"}],"unlocked":true})";
  // Written text is wrapped in the envelope unchanged. The 300000-byte text also runs the path
  // where the envelope is inserted around the moved string.
  EXPECT_EQ(*rpc::response_line(3, rpc::Reply::written(listing)), R"({"id":3,"ok":)" + listing + "}");
  EXPECT_EQ(*rpc::response_line(4, rpc::Reply::written(std::string(300000, '1'))),
            R"({"id":4,"ok":)" + std::string(300000, '1') + "}");

  rpc::Json two_members = rpc::Json::object();
  two_members["\xFF"] = "1";
  two_members["x"] = 2;
  rpc::Json not_text = rpc::Json::object();
  not_text["\xFF"] = 5;
  // A Json value stays a value whatever it contains: keys that are not UTF-8, or a string that
  // looks like JSON text.
  EXPECT_FALSE(rpc::Reply(two_members).is_written());
  EXPECT_FALSE(rpc::Reply(not_text).is_written());
  EXPECT_FALSE(rpc::Reply(rpc::Json("{}")).is_written());
  // Json("{}") is a string, so it is quoted rather than carried as an object.
  EXPECT_EQ(*rpc::response_line(6, rpc::Json("{}")), R"({"id":6,"ok":"{}"})");
  // A key that is not UTF-8 is never taken for written text.
  EXPECT_EQ(*rpc::response_line(5, not_text), "{\"id\":5,\"ok\":{\"\xEF\xBF\xBD\":5}}");
}

}  // namespace
