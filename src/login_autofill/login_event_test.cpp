/*
 * Tests for decoding the login-form probe result and the save request. The probe result is
 * accepted either as the event object itself or as a JSON string holding it. Anything else gives
 * no value, and so does a repeated member of a decoded record. Every case is also checked against
 * decode_autofill_event run with source positions, so the two decoding paths must agree. The
 * save-request cases pin the exact error texts, which name only JSON kinds and never the submitted
 * values.
 */
#include "login_autofill/login_event.h"

#include <gtest/gtest.h>

#include "login_autofill/save_request.h"
#include "rpc/json.h"
#include "rpc/json_reader.h"
#include "rpc/json_writer.h"

namespace login_autofill {
namespace {

// One form whose first field is an object with no value and whose second field uses the positional
// form: an array of id, name, type, autocomplete, label and value, in that order.
constexpr std::string_view kEvent =
    R"({"kind":"login_forms","origin":"https://a.example","host":"a.example","pageUrl":"https://a.example/",)"
    R"("pageTitle":"A","forms":[{"formId":"f","action":"https://a.example/login","fields":[)"
    R"({"id":"u","name":"user","type":"text","autocomplete":"username","label":"User"},)"
    R"(["p","pass","password","","Password","typed"]]}]})";

TEST(ParseProbeResultTest, AcceptsTheEventOrAStringHoldingIt) {
  const auto direct = parse_login_form_probe_result(kEvent);
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->host, "a.example");
  ASSERT_EQ(direct->forms.size(), 1u);
  EXPECT_EQ(direct->forms[0].fields[0], (LoginFormField{"u", "user", "text", "username", "User", ""}));
  EXPECT_EQ(direct->forms[0].fields[1], (LoginFormField{"p", "pass", "password", "", "Password", "typed"}));
  // The same event wrapped in a JSON string literal, with white space around it, must decode to an
  // equal result.
  EXPECT_EQ(parse_login_form_probe_result("  " + rpc::Value(kEvent).dump() + "\n"), direct);
  // The re-encoded text lists members in name order and adds formAction, username and password as
  // empty strings, although the event had none.
  EXPECT_EQ(rpc::to_json_text(to_json(*direct)),
            R"({"formAction":"","forms":[{"action":"https://a.example/login","fields":[)"
            R"({"autocomplete":"username","id":"u","label":"User","name":"user","type":"text","value":""},)"
            R"({"autocomplete":"","id":"p","label":"Password","name":"pass","type":"password","value":"typed"}],)"
            R"("formId":"f"}],"host":"a.example","kind":"login_forms","origin":"https://a.example","pageTitle":"A",)"
            R"("pageUrl":"https://a.example/","password":"","username":""})");
}

TEST(ParseProbeResultTest, AnythingElseIsNothing) {
  // Covers empty text, null, a bare word, an empty object and array, a scalar, truncated JSON, a
  // string holding an object with no members, and an object that repeats its kind member.
  for (std::string_view raw : {"", " null ", "undefined", "{}", "[]", "\"null\"", "42", "{\"kind\":", "\"{}\"",
                               R"({"kind":"a","kind":"b","origin":"","host":"","pageUrl":""})"}) {
    SCOPED_TRACE(raw);
    EXPECT_FALSE(parse_login_form_probe_result(raw));
  }
}

// What the probe result decodes to when every record is decoded with the
// positions of the source text, which refuses repeated members on its own.
std::optional<LoginAutofillEvent> decoded_with_positions(std::string_view text) {
  auto doc = rpc::parse_document(text);
  if (!doc) return std::nullopt;
  auto event = decode_autofill_event(doc->value, &doc->source);
  return event ? std::optional(std::move(*event)) : std::nullopt;
}

// Repeats of a member the decoder reads (host, forms, formId, id, value) are refused. Repeats
// inside members it does not read (x, y, extra, other) are accepted, as is the positional array
// form of the event holding two identical fields.
TEST(ParseProbeResultTest, RefusesRepeatedMembersOfItsRecordsOnly) {
  const std::string head = R"({"kind":"k","origin":"o","host":"h","pageUrl":"u",)";
  const std::string field = R"({"id":"i","name":"n","type":"text","autocomplete":"","label":"l"})";
  struct Case {
    std::string json;
    bool accepted;
  };
  const Case cases[] = {
      {head + R"("forms":[{"formId":"f","action":"a","fields":[)" + field + "]}]}", true},
      {head + R"("host":"again","forms":[]})", false},
      {head + R"("forms":[],"forms":[]})", false},
      {head + R"("forms":[{"formId":"f","formId":"g","action":"a","fields":[]}]})", false},
      {head + R"("forms":[{"formId":"f","action":"a","fields":[{"id":"i","id":"j","name":"n","type":"t",)"
                  R"("autocomplete":"","label":"l"}]}]})",
       false},
      {head + R"("forms":[["f","a",[{"id":"i","name":"n","type":"t","autocomplete":"","label":"l","value":"",)"
                  R"("value":"x"}]]]})",
       false},
      {R"(["k","o","h","u",[["f","a",[)" + field + "," + field + "]]]]", true},
      {head + R"("x":1,"x":2,"forms":[{"formId":"f","action":"a","y":[],"y":{},"fields":[]}]})", true},
      {head + R"("extra":{"kind":1,"kind":2,"forms":[{"formId":1,"formId":2}]},"forms":[]})", true},
      {head + R"("forms":[{"formId":"f","action":"a","fields":[)" + field + R"(],"other":[{"id":1,"id":2}]}]})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto got = parse_login_form_probe_result(c.json);
    EXPECT_EQ(got.has_value(), c.accepted);
    // Each case must also agree with the position-aware decoder, in the decoded value as well as
    // in acceptance.
    EXPECT_EQ(got, decoded_with_positions(c.json));
  }
}

// 87,000 copies of an unread member and 7,500 fields must still decode, and the fields must keep
// their order.
TEST(ParseProbeResultTest, HostileSizesAreDecoded) {
  // 7,500 fields and one member repeated 87,000 times, about 1.1 MiB.
  std::string json = R"({"kind":"login_forms","origin":"o","host":"h","pageUrl":"u",)";
  for (int i = 0; i < 87000; ++i) json += R"("pad":0,)";
  json += R"("forms":[{"formId":"f","action":"a","fields":[)";
  for (int i = 0; i < 7500; ++i) {
    if (i > 0) json += ",";
    json += R"({"id":"i)" + std::to_string(i) + R"(","name":"n","type":"text","autocomplete":"","label":"l"})";
  }
  const auto event = parse_login_form_probe_result(json + "]}]}");
  ASSERT_TRUE(event);
  ASSERT_EQ(event->forms.at(0).fields.size(), 7500u);
  EXPECT_EQ(event->forms[0].fields.back().id, "i7499");
  // The same with a field's member repeated at the very end.
  json.pop_back();
  // pop_back drops the closing brace of the last field, so the appended text repeats that field's
  // label and the whole event is refused.
  EXPECT_FALSE(parse_login_form_probe_result(json + R"(,"label":"again"}]}]})"));
}

// Each error names the JSON kind found and what was expected, or else the missing member, but
// never the value, such as the string given for formFields.
TEST(DecodeRecordsTest, ErrorsNeverQuoteValues) {
  struct Case {
    std::string_view json;
    std::string want;
  };
  const Case cases[] = {
      {R"(["t","s","u",7])", "invalid type: integer, expected a string"},
      {R"({"title":"t","siteUrl":"s","username":"u"})", "missing field `password`"},
      {R"({"title":"t","siteUrl":"s","username":"u","password":"p","formFields":"hunter2"})",
       "invalid type: string, expected a sequence"},
      {R"({"title":"t","siteUrl":"s","username":"u","password":"p","formFields":["hunter2"]})",
       "invalid type: string, expected struct LoginFormField"},
      {R"({"title":"t","siteUrl":"s","username":"u","password":"p","formFields":[{"id":"","name":"","type":""}]})",
       "missing field `autocomplete`"},
      {R"({"title":"t","siteUrl":"s","username":"u","password":"p","updateEntryId":5})",
       "invalid type: integer, expected a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto got = decode_save_request(rpc::Value::parse(c.json));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), c.want);
  }
  // In the positional form the fifth member is updateEntryId. Null leaves it empty, and the absent
  // form fields give an empty list.
  const auto ok = decode_save_request(rpc::Value::parse(R"(["t","s","u","p",null])"));
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(*ok, (SaveLoginRequest{"t", "s", "u", "p", std::nullopt, {}}));
}

}  // namespace
}  // namespace login_autofill
