/*
 * Table-driven tests check the scoring arithmetic, the way assign_fields chooses targets, its
 * limits under very large inputs, the escaping done by assignments_literal and the start of
 * apply_fill's script.
 */
#include "login_autofill/fill.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "login_autofill/field_score.h"
#include "login_autofill/scripts.h"

namespace login_autofill {
namespace {

// The first member is "f" for every field; only label, value and kind vary between tests.
vault::VaultField vf(std::string label, std::string value, std::string kind) {
  return {"f", std::move(label), std::move(value), std::move(kind)};
}

// The sixth LoginFormField member stays empty in every test.
LoginFormField input(std::string id, std::string name, std::string type, std::string autocomplete = "",
                     std::string label = "") {
  return {std::move(id), std::move(name), std::move(type), std::move(autocomplete), std::move(label), ""};
}

vault::VaultEntry entry_with(std::vector<vault::VaultField> fields) {
  vault::VaultEntry entry;
  entry.fields = std::move(fields);
  return entry;
}

TEST(FieldMatchScoreTest, AddsUpTheRules) {
  struct Case {
    const char* name;
    vault::VaultField field;
    LoginFormField target;
    int want;
  };
  // Each expected score is traced through the scorer. In "pin in the hint", the hint "pin  "
  // contains the label "pin" (80), shares its word (25) and names a pin (30), for 135.
  const Case cases[] = {
      {"worked example", vf("Username", "", "text"), input("user", "login", "text", "username", "Email or username"),
       270},
      {"label equals hint", vf("A B C", "", "text"), input("c", "b", "text", "", "a"), 150 + 3 * 25},
      {"pin in the hint", vf("pin", "", "secret"), {"", "", "tel", "", "pin", ""}, 80 + 25 + 30},
      {"secret into a password input", vf("Password", "", "secret"),
       input("pw", "password", "password", "current-password", "Password"), 80 + 25 + 240 + 80 + 30},
      {"text into a password input", vf("", "", "text"), input("", "", "password"), -200},
      {"email field", vf("E-mail", "", "email"), input("", "mail", "email"), 25 + 170},
      {"repeated label word counts twice", vf("user user", "", "text"), input("", "user", "text"), 25 + 25},
      {"words are lower-cased fully, substrings in ASCII only", vf("ÉCOLE", "", "text"),
       input("", "", "text", "", "école"), 25},
  };
  // In "label equals hint", the label, name and id joined give "a b c", equal to the label: 150,
  // plus 25 for each of a, b and c.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the ÉCOLE case, ASCII lowering leaves É as it is, so the substring tests differ, but full
    // lowering makes the word école on both sides, giving 25.
    EXPECT_EQ(field_match_score(c.field, c.target), c.want);
  }
}

TEST(AssignFieldsTest, ChoosesTargetsByScoreAndKind) {
  using A = FillAssignment;
  struct Case {
    const char* name;
    std::vector<vault::VaultField> fields;
    std::vector<LoginFormField> form;
    std::vector<A> want;  // empty: nothing can be filled
  };
  // Both values are non-blank, so neither field is skipped; user has a text kind and password a
  // secret kind.
  const vault::VaultField user = vf("Username", "bob", "text");
  const vault::VaultField password = vf("Password", "pw", "secret");
  // In the change-password case, "cur" has no role word, while "New password" and "Confirm new
  // password" are new. That leaves one unsaid field beside two fresh ones, and the unsaid field
  // takes the stored password.
  const Case cases[] = {
      {"no form fields: the default pair", {user, password}, {}, {{"", "", "bob", "text"}, {"", "", "pw", "password"}}},
      {"hidden, submit, checkbox and radio inputs never get a value",
       {user, password, vf("Remember", "on", "text")},
       {input("h", "", "hidden"), input("s", "", "SUBMIT"), input("r", "remember", "checkbox"),
        input("o", "remember", "radio"), input("u", "username", "text"), input("p", "", "password")},
       {{"u", "username", "bob", "text"}, {"p", "", "pw", "password"}}},
      {"only the first secret; the later password input wins a tie",
       {vf("One", "first", "secret"), vf("Two", "second", "secret")},
       {input("a", "", "password", "current-password"), input("b", "", "password", "current-password")},
       {{"b", "", "first", "password"}}},
      {"the higher-scoring password input wins",
       {password},
       {input("a", "", "password", "", "Password"), input("search", "", "text")},
       {{"a", "", "pw", "password"}}},
      {"change password: the current field, never the new one or its confirmation",
       {user, password},
       {input("u", "username", "text"), input("cur", "password", "password", "", "Password"),
        input("new", "new_password", "password", "", "New password"),
        input("again", "confirm", "password", "", "Confirm new password")},
       {{"u", "username", "bob", "text"}, {"cur", "password", "pw", "password"}}},
      {"sign-up with password and confirmation: nothing at all",
       {user, password},
       {input("name", "full_name", "text", "", "Full name"), input("u", "username", "text"),
        input("p1", "password", "password"), input("p2", "password2", "password")},
       {}},
      {"sign-up with a new-password field: nothing at all",
       {user, password},
       {input("u", "email", "email", "username"), input("p", "password", "password", "new-password")},
       {}},
      {"other fields: the first wins a tie and leftovers are skipped",
       {vf("Code", "1", "text"), vf("Code", "2", "text"), vf("Code", "3", "text")},
       {input("x", "code", "text"), input("y", "code", "text")},
       {{"x", "code", "1", "text"}, {"y", "code", "2", "text"}}},
      {"a field that scores nothing gets nothing",
       {user, vf("Notes", "n", "text")},
       {input("q", "q", "search"), input("u", "login", "text")},
       {{"u", "login", "bob", "text"}}},
      {"a blank stored value is never filled in",
       {vf("Username", " ", "text"), password},
       {input("u", "username", "text"), input("p", "", "password")},
       {{"p", "", "pw", "password"}}},
      {"upper-case PASSWORD is an other target, and no text goes there",
       {password, user},
       {input("p", "", "PASSWORD")},
       {}},
  };
  // In the upper-case PASSWORD case there is no exact password target, so the secret is skipped,
  // and the username scores -200 there, so the call fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = assign_fields(entry_with(c.fields), c.form);
    // An empty want stands for the failure result, which is checked by its message.
    if (c.want.empty()) {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error(), "No matching form fields on this page");
      continue;
    }
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(*got, c.want);
  }
}

TEST(AssignFieldsTest, FailsWhenNothingCanBeFilled) {
  // There is no password input, and a secret never goes to a text input, so nothing is assigned.
  const auto got = assign_fields(entry_with({vf("Password", "pw", "secret")}), std::vector{input("u", "", "text")});
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), "No matching form fields on this page");
}

// Sizes a page can send and plant (through a save offer the user accepts):
// each costs time in proportion to its size, and still fills sensibly.
TEST(AssignFieldsTest, HostileSizesStillFill) {
  // One label of 512 KiB of distinct words, on both sides.
  std::string words;
  // Appends w0, w1 and so on, each followed by a space, until the text passes 512 KiB, giving many
  // distinct words.
  for (int i = 0; words.size() < 512 * 1024; ++i) words.append("w").append(std::to_string(i)).append(" ");
  // Both labels are cut to the same first kMaxComparedBytes bytes, so the hint of "big" equals the
  // vault label and scores 150 plus its words, far above "other".
  auto got = assign_fields(entry_with({vf(words, "x", "text")}),
                           std::vector{input("other", "", "text", "", "Username"), input("big", "", "text", "", words)});
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->at(0).id, "big");

  // A label "a…ab" against a field labelled "a…a" twice as long: compared by
  // their first kMaxComparedBytes, they are alike.
  const std::string a_b = std::string(1 << 19, 'a') + "b";
  // Cut to 1024 bytes, both sides are 1024 'a's, so the hint equals the label without any search
  // over the full texts.
  got = assign_fields(entry_with({vf(a_b, "x", "text")}),
                      std::vector{input("other", "", "text"), input("as", "", "text", "", std::string(1 << 20, 'a'))});
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->at(0).id, "as");

  // 3,000 stored fields against 3,000 form fields: the first kMaxFillFields
  // stored fields find their namesakes among the first kMaxFillTargets.
  std::vector<vault::VaultField> fields;
  std::vector<LoginFormField> form;
  const auto numbered = [](std::string_view prefix, std::size_t i) { return fmt::format("{}{}", prefix, i); };
  // Each target's hint "field i  fi" contains its namesake's label (80) and both of its words
  // (50); any other target shares only "field" (25).
  for (std::size_t i = 0; i < 3000; ++i) {
    fields.push_back(vf(numbered("field ", i), numbered("v", i), "text"));
    form.push_back(input(numbered("f", i), "", "text", "", numbered("field ", i)));
  }
  got = assign_fields(entry_with(fields), form);
  ASSERT_TRUE(got) << got.error();
  // Of the 3000 non-secret fields only kMaxFillFields are tried, and each finds its namesake
  // within the first kMaxFillTargets targets.
  ASSERT_EQ(got->size(), kMaxFillFields);
  for (std::size_t i = 0; i < got->size(); ++i) {
    EXPECT_EQ((*got)[i], (FillAssignment{numbered("f", i), "", numbered("v", i), "text"}));
  }
}

TEST(AssignmentsLiteralTest, NoStoredTextCanLeaveTheArray) {
  // Covers a quote, a backslash, a newline, both Unicode line separators, a closing script tag, a
  // comment opener and an entity.
  const std::string nasty = "q\"uote \\ back\nline\u2028sep\u2029para </script><!-- &amp;";
  const std::vector<FillAssignment> assignments{{"i\"d", "n</script>", nasty, "password"}};
  auto literal = assignments_literal(assignments);
  ASSERT_TRUE(literal) << literal.error();
  // None of these may appear raw; the newline is left to the JSON writer's own escaping.
  for (std::string_view raw : {"<", ">", "&", "\n", "\u2028", "\u2029"}) {
    EXPECT_EQ(literal->find(raw), std::string::npos) << "raw " << raw;
  }
  // Parsing the literal back shows that every escape decodes to the original strings.
  const auto back = rpc::Value::parse(*literal);
  EXPECT_EQ(back, rpc::Value::parse(R"([{"fieldType":"password","id":"i\"d","name":"n</script>","value":)" +
                                    rpc::Value(nasty).dump() + "}]"));
  // The first member must be id, the order in which assignments_literal inserts the members.
  EXPECT_EQ(literal->substr(0, 13), R"([{"id":"i\"d")");  // members in script order
}

TEST(ApplyFillTest, InsertsTheAssignmentsHostsAndFormIntoTheTemplate) {
  vault::VaultEntry entry = entry_with({vf("Password", "pw", "secret")});
  entry.site_url = "https://www.Bank.example/login";
  entry.related_urls = {"bank.example", "https://id.bank.example/", "not a host://"};
  auto script = apply_fill(entry, {}, {"login", std::nullopt});
  ASSERT_TRUE(script) << script.error();
  EXPECT_TRUE(script->starts_with(
      "(function() {\n  var assignments = [{\"id\":\"\",\"name\":\"\",\"value\":\"pw\",\"fieldType\":\"password\"}];\n"
      "  var target = {\"hosts\":[\"bank.example\",\"id.bank.example\"],\"formId\":\"login\",\"action\":null};"))
      << *script;
  EXPECT_EQ(script->find("__ORVANTA"), std::string::npos);
}

}  // namespace
}  // namespace login_autofill
