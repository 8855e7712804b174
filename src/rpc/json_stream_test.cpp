#include "rpc/json_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "rpc/json.h"
#include "rpc/json_writer.h"

namespace {

// Checks JsonStream's output text case by case, and that the tree writer reparses and rewrites
// each output unchanged. Also checks that text which is not UTF-8, as a key or as a value, turns
// ok() false, and that only strings, not punctuation, pass through a given string writer.
TEST(JsonStreamTest, WritesWhatTheTreeWriterWrites) {
  struct Case {
    const char* name;
    std::function<void(rpc::JsonStream&)> write;
    std::string want;
  };
  // '/' and DEL are expected unescaped, and U+2028 in the third case stays raw UTF-8, matching the
  // tree writer's rules.
  const Case cases[] = {
      {"escapes", [](rpc::JsonStream& s) { s.value("\b\t\n\f\r\"\\/\x7f"); }, R"("\b\t\n\f\r\"\\/)" "\x7f\""},
      {"controls", [](rpc::JsonStream& s) { s.value(std::string_view("\x00\x1f", 2)); }, R"("\u0000\u001f")"},
      {"utf8 as is", [](rpc::JsonStream& s) { s.value("\xC3\xA9\xE2\x80\xA8"); }, "\"\xC3\xA9\xE2\x80\xA8\""},
      {"escaped key",
       [](rpc::JsonStream& s) {
         s.object_begin();
         s.attribute("a\"b", 1);
         s.object_end();
       },
       R"({"a\"b":1})"},
      {"scalars",
       [](rpc::JsonStream& s) {
         s.array_begin();
         // The largest uint64 comes out through std::to_string with all its digits.
         s.value(std::uint64_t{18446744073709551615u});
         s.value(-3);
         s.value(true);
         s.value(false);
         s.value(nullptr);
         // An empty optional writes null; a filled one writes its string.
         s.value(std::optional<std::string>());
         s.value(std::optional<std::string>("x"));
         s.array_end();
       },
       R"([18446744073709551615,-3,true,false,null,null,"x"])"},
      {"empty containers",
       [](rpc::JsonStream& s) {
         s.array_begin();
         s.object_begin();
         s.object_end();
         s.array_begin();
         s.array_end();
         // An empty vector still writes its brackets, [] rather than nothing.
         s.value(std::vector<std::string>());
         s.array_end();
       },
       R"([{},[],[]])"},
      {"nesting",
       [](rpc::JsonStream& s) {
         s.object_begin();
         s.attribute("list", std::vector<std::string>{"a", "b"});
         // attribute_begin lets a member's value be written piecewise, here an array of objects.
         s.attribute_begin("rows");
         s.array_begin();
         for (int i = 0; i < 2; ++i) {
           s.object_begin();
           s.attribute("i", i);
           s.attribute_begin("inner");
           s.object_begin();
           s.object_end();
           s.object_end();
         }
         s.array_end();
         s.attribute("last", "z");
         s.object_end();
       },
       R"({"list":["a","b"],"rows":[{"i":0,"inner":{}},{"i":1,"inner":{}}],"last":"z"})"},
      {"raw values",
       [](rpc::JsonStream& s) {
         s.object_begin();
         s.attribute_begin("written");
         // A raw value follows the colon with no comma, and raw values inside an array are
         // separated like any other element.
         s.raw_value(R"({"x":[1,2]})");
         s.attribute_begin("after");
         s.array_begin();
         s.raw_value("1");
         s.raw_value(R"("a\"b")");
         s.array_end();
         s.object_end();
       },
       R"({"written":{"x":[1,2]},"after":[1,"a\"b"]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    rpc::JsonStream stream(out);
    c.write(stream);
    EXPECT_TRUE(stream.ok());
    EXPECT_EQ(out, c.want);
    // Whatever the stream writes, the tree writer writes the same way.
    EXPECT_EQ(rpc::to_json_text(rpc::Json::parse(out)), out);
  }
}

TEST(JsonStreamTest, TextThatIsNotUtf8FailsTheStream) {
  // Both a key and a value are checked: 0xFF never appears in UTF-8, and 0xC3 starts a two-byte
  // sequence that the text ends inside.
  for (const bool as_key : {false, true}) {
    SCOPED_TRACE(as_key);
    std::string out;
    rpc::JsonStream stream(out);
    stream.object_begin();
    stream.attribute("fine", "yes");
    EXPECT_TRUE(stream.ok());
    if (as_key) {
      stream.attribute("A\xFF", 1);
    } else {
      stream.attribute("bad", "A\xC3");
    }
    // Writing goes on after the failure, but ok() stays false.
    stream.attribute("later", "fine");
    stream.object_end();
    EXPECT_FALSE(stream.ok());
  }
}

// Strings, keys included, go through the writer the stream is given; the
// punctuation around them does not.
TEST(JsonStreamTest, UsesItsStringWriter) {
  std::string out;
  // A lambda without captures converts to the StringWriter function pointer.
  rpc::JsonStream stream(out, [](std::string& o, std::string_view text) {
    o += '<';
    o += text;
    o += '>';
    return true;
  });
  stream.object_begin();
  stream.attribute("k", "v");
  // null goes through raw_value, so it bypasses the writer and stays bare.
  stream.attribute("n", std::optional<std::string>());
  stream.object_end();
  EXPECT_EQ(out, "{<k>:<v>,<n>:null}");
}

}  // namespace
