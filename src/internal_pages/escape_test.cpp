/*
 * Tests each escaper against literal expectations: escape_html on markup, quotes and non-ASCII
 * text, escape_script_json by also reparsing its output, script_json with both data shapes and its
 * fallbacks, and append_answered_script_string against the three escapings applied in turn.
 */
#include "internal_pages/escape.h"

#include <gtest/gtest.h>

#include "rpc/json.h"
#include "rpc/json_writer.h"

namespace {

TEST(EscapeHtmlTest, EscapesMarkupCharactersOnce) {
  struct Case {
    std::string_view in, want;
  };
  // Non-ASCII and empty input pass through unchanged, while text that already looks like an entity
  // is escaped again.
  const Case cases[] = {
      {"Tom & Jerry", "Tom &amp; Jerry"},
      {"&amp;", "&amp;amp;"},  // stored text is text, even when it looks like an entity
      {"</script><b>", "&lt;/script&gt;&lt;b&gt;"},
      {"say \"hi\" it's", "say &quot;hi&quot; it&#39;s"},
      {"บันทึก ✓ —", "บันทึก ✓ —"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(internal_pages::escape_html(c.in), c.want);
  }
}

TEST(EscapeScriptJsonTest, LeavesNoTagOrEntityInTheScript) {
  struct Case {
    std::string_view in, want;
  };
  // The fourth case already holds escape sequences; only raw `<`, `>` and `&` bytes change, so it
  // comes back unchanged.
  const Case cases[] = {
      {R"({"title":"</script><script>alert(1)</script>"})",
       R"({"title":"\u003c/script\u003e\u003cscript\u003ealert(1)\u003c/script\u003e"})"},
      {R"({"q":"a & b","e":"&amp;"})", R"({"q":"a \u0026 b","e":"\u0026amp;"})"},
      {R"(["<!--",">"])", R"(["\u003c!--","\u003e"])"},
      {R"({"s":"\u003c already \\ \"x\""})", R"({"s":"\u003c already \\ \"x\""})"},
      {R"({"th":"บันทึกแล้ว"})", R"({"th":"บันทึกแล้ว"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const std::string out = internal_pages::escape_script_json(c.in);
    EXPECT_EQ(out, c.want);
    // Still the same JSON value.
    const auto before = nlohmann::json::parse(c.in, nullptr, false);
    const auto after = nlohmann::json::parse(out, nullptr, false);
    EXPECT_FALSE(after.is_discarded());
    EXPECT_EQ(after, before);
  }
}

TEST(ScriptJsonTest, WritesCompactEscapedJsonOrTheFallback) {
  const rpc::Json init =
      rpc::sorted_object({{"title", "<b>Tom & Jerry</b>"}, {"count", 2}, {"a", nullptr}});
  // sorted_object orders the keys, so `a` and `count` precede `title` whatever order they were
  // listed in.
  EXPECT_EQ(internal_pages::script_json(init),
            R"({"a":null,"count":2,"title":"\u003cb\u003eTom \u0026 Jerry\u003c/b\u003e"})");
  // Row records keep their declared member order.
  const rpc::Json rows = rpc::Json::array({{{"url", "https://a.example/?q=<x>"}, {"title", "A"}}});
  EXPECT_EQ(internal_pages::script_json(rows),
            R"([{"url":"https://a.example/?q=\u003cx\u003e","title":"A"}])");
  EXPECT_EQ(internal_pages::script_json(rpc::Json::array()), "[]");
  const Result<std::string> failed = fail("cannot write");
  EXPECT_EQ(internal_pages::script_json(failed, internal_pages::JsonFallback::kEmptyObject), "{}");
  EXPECT_EQ(internal_pages::script_json(failed, internal_pages::JsonFallback::kEmptyArray), "[]");
}

// One pass gives what the three escapings give one after another: the text
// as a JSON string, escape_script_json, and the answer's string escaping.
TEST(AnsweredScriptStringTest, EqualsTheThreeEscapingsInTurn) {
  using namespace std::string_view_literals;
  // Covers control bytes, an embedded NUL kept by the `sv` literal, and three texts with invalid
  // UTF-8 that take the fallback path.
  const std::string_view texts[] = {
      "plain text",
      R"(say "hi" \ back\slash)",
      "</script><b>Tom & Jerry</b>",
      "\x01\b\t\n\f\r\x1f\x7f nul:\0."sv,
      "บันทึก ✓ — 日本語",
      "bad \xff byte <x>",
      "é then a cut sequence \xc3",
      "\xed\xa0\x80 surrogate \"q\"",
      "",
  };
  for (const std::string_view text : texts) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    std::string want;
    rpc::append_json_string(want, internal_pages::escape_script_json(rpc::to_json_text(rpc::Json(text))));
    // Strips the quotes append_json_string adds around the whole answer string.
    want = want.substr(1, want.size() - 2);
    // Starting from non-empty output checks that both paths append, and that the fallback's resize
    // keeps earlier content.
    std::string got = "prefix";
    internal_pages::append_answered_script_string(got, text);
    EXPECT_EQ(got, "prefix" + want);
  }
  // A direct check against literal text, independent of the expectation built with the library
  // calls above.
  std::string quote;
  internal_pages::append_answered_script_string(quote, "a\"<");
  EXPECT_EQ(quote, R"(\"a\\\"\\u003c\")");
}

}  // namespace
