#include "login_autofill/login_event.h"

#include <gtest/gtest.h>

#include "login_autofill/save_request.h"
#include "rpc/json_writer.h"

namespace login_autofill {
namespace {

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
  EXPECT_EQ(parse_login_form_probe_result("  " + rpc::Value(kEvent).dump() + "\n"), direct);
  EXPECT_EQ(rpc::to_json_text(to_json(*direct)),
            R"({"formAction":"","forms":[{"action":"https://a.example/login","fields":[)"
            R"({"autocomplete":"username","id":"u","label":"User","name":"user","type":"text","value":""},)"
            R"({"autocomplete":"","id":"p","label":"Password","name":"pass","type":"password","value":"typed"}],)"
            R"("formId":"f"}],"host":"a.example","kind":"login_forms","origin":"https://a.example","pageTitle":"A",)"
            R"("pageUrl":"https://a.example/","password":"","username":""})");
}

TEST(ParseProbeResultTest, AnythingElseIsNothing) {
  for (std::string_view raw : {"", " null ", "undefined", "{}", "[]", "\"null\"", "42", "{\"kind\":", "\"{}\"",
                               R"({"kind":"a","kind":"b","origin":"","host":"","pageUrl":""})"}) {
    SCOPED_TRACE(raw);
    EXPECT_FALSE(parse_login_form_probe_result(raw));
  }
}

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
  const auto ok = decode_save_request(rpc::Value::parse(R"(["t","s","u","p",null])"));
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(*ok, (SaveLoginRequest{"t", "s", "u", "p", std::nullopt, {}}));
}

}  // namespace
}  // namespace login_autofill
