/*
 * Tests for turning a submitted form into vault fields, for merging a change-password submission
 * into an existing entry, and for save_login against a real profile database. Field lists are
 * compared as label=value:kind strings. Each field id is checked only for the 36-character length
 * of a UUID. The database tests count the rows of vault_entries to show that an update keeps a
 * single copy.
 */
#include "login_autofill/save_login.h"

#include <gtest/gtest.h>

#include "storage/test_support.h"
#include "vault/entry_store.h"

namespace login_autofill {
namespace {

using vault::VaultField;

// Id and label are left empty, so label_for falls back to the name, or to "Password" for a
// nameless password input.
LoginFormField input(std::string name, std::string type, std::string value = "", std::string autocomplete = "") {
  return {"", std::move(name), std::move(type), std::move(autocomplete), "", std::move(value)};
}

// label, value and kind of each field; ids are fresh UUIDs.
std::vector<std::string> described(const std::vector<VaultField>& fields) {
  std::vector<std::string> out;
  for (const VaultField& f : fields) {
    EXPECT_EQ(f.id.size(), 36u);
    out.push_back(f.label + "=" + f.value + ":" + f.kind);
  }
  return out;
}

TEST(VaultFieldsFromLoginFormTest, FillsBlanksFromTheSubmission) {
  struct Case {
    const char* name;
    std::vector<LoginFormField> form;
    std::string username;
    std::vector<std::string> want;
  };
  // In the user-name case only the first of email and user_login takes "bob". In the filled-values
  // case the page's "1234" stays, and the password counts as placed.
  const Case cases[] = {
      {"login, nameless password and captcha",
       {input("login", "text"), input("", "password"), input("captcha", "text")},
       "bob",
       {"login=bob:text", "Password=pw:secret", "captcha=:text"}},
      {"no fields: the default pair, Email for an address",
       {},
       "bob@mail.example",
       {"Email=bob@mail.example:email", "Password=pw:secret"}},
      {"only skipped inputs count as no fields",
       {input("go", "submit"), input("t", "hidden", "x")},
       "bob",
       {"Username=bob:text", "Password=pw:secret"}},
      {"the user name goes into one field only",
       {input("email", "email"), input("user_login", "text"), input("pw", "password")},
       "bob",
       {"email=bob:email", "user_login=:text", "pw=pw:secret"}},
      {"a field naming a password never takes the user name",
       {input("password_hint", "text"), input("pw", "password")},
       "bob",
       {"Username=bob:text", "password_hint=:text", "pw=pw:secret"}},
      {"filled values stay; a missing user name goes before the first other field",
       {input("pin", "password", "1234"), input("nick", "text", "")},
       "bob",
       {"pin=1234:secret", "Username=bob:text", "nick=:text"}},
      {"a missing password is appended",
       {input("nick", "text", "sam")},
       "bob",
       {"nick=sam:text", "Password=pw:secret"}},
      {"check boxes, radio buttons and one-time codes are never saved",
       {input("user", "text", "sam"), input("remember", "checkbox", "on"), input("plan", "radio", "pro"),
        input("otp", "text", "123456"), input("code", "tel", "654321", "one-time-code"), input("pw", "password")},
       "sam",
       {"user=sam:text", "pw=pw:secret"}},
      {"autocomplete email makes an email field",
       {input("x", "text", "", "Email"), input("p", "PASSWORD")},
       "bob",
       {"x=bob:email", "p=pw:secret"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The password is always "pw", so "=pw:secret" shows where it was placed.
    EXPECT_EQ(described(vault_fields_from_login_form(c.form, c.username, "pw")), c.want);
  }
}

// Three password inputs, one spelt "Password", make this a change-password form.
SaveLoginRequest change_password_request(std::optional<std::string> update_id, std::string username) {
  return SaveLoginRequest{"New title", "https://www.login.example/change", std::move(username), "new-pw",
                          std::move(update_id),
                          {input("current", "password"), input("new", "password"), input("confirm", "Password")}};
}

vault::VaultEntry stored_entry() {
  // Two secret fields, so the tests can show that only the first, old-pw, is replaced.
  return vault::VaultEntry{"e1",
                           "Old title",
                           "https://example.com",
                           {{"u", "User", "bob", "text"}, {"p", "Password", "old-pw", "secret"},
                            {"k", "PIN", "1234", "secret"}},
                           "notes",
                           {"https://other.example"},
                           "2020-01-01T00:00:00+00:00",
                           "2020-01-02T00:00:00+00:00"};
}

TEST(EntryFromSaveRequestTest, ChangePasswordFormReplacesOnlyTheFirstSecret) {
  const vault::VaultEntry existing = stored_entry();
  const vault::VaultEntry merged =
      entry_from_save_request_merging(change_password_request("  e1 ", "bob"), &existing, "NOW");
  vault::VaultEntry want = existing;
  want.fields[1].value = "new-pw";
  want.id = "e1";
  want.title = "New title";
  want.related_urls.push_back("login.example");
  want.updated_at = "NOW";
  EXPECT_EQ(merged, want);

  // Saved again from a page of a host the entry already names: no new address.
  SaveLoginRequest again = change_password_request("e1", "bob");
  again.site_url = "other.example";
  EXPECT_EQ(entry_from_save_request_merging(again, &merged, "NOW").related_urls, merged.related_urls);
}

TEST(EntryFromSaveRequestTest, ChangePasswordFormWithoutEntry) {
  const auto with_user = entry_from_save_request_merging(change_password_request(std::nullopt, "bob"), nullptr, "T");
  EXPECT_EQ(described(with_user.fields), (std::vector<std::string>{"Username=bob:text", "Password=new-pw:secret"}));
  EXPECT_EQ(with_user.id, "");
  EXPECT_EQ(with_user.site_url, "https://www.login.example/change");
  EXPECT_EQ(with_user.created_at, "T");
  // A blank user name leaves only the password field.
  const auto without_user = entry_from_save_request_merging(change_password_request(std::nullopt, " "), nullptr, "T");
  EXPECT_EQ(described(without_user.fields), (std::vector<std::string>{"Password=new-pw:secret"}));
}

class SaveLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh profile database in its own temporary directory.
    auto opened = storage::open_profile(dir_.path() / "orvanta.db");
    ASSERT_TRUE(opened) << opened.error();
    db_.emplace(std::move(*opened));
  }
  std::size_t rows() {
    // Counts stored rows directly in SQL rather than through the vault functions.
    return std::stoul(storage::testing::query_text(*db_, "SELECT count(*) FROM vault_entries"));
  }

  storage::testing::TempDir dir_;
  std::optional<storage::Database> db_;
  vault::VaultKey key_;
};

// The entry to update is loaded by the trimmed id, and saved under it too: an
// id with surrounding spaces must not leave a second copy behind.
TEST_F(SaveLoginTest, SavesUnderTheTrimmedIdThatWasLoaded) {
  auto first = vault::upsert_entry(*db_, key_, stored_entry());
  ASSERT_TRUE(first) << first.error();
  // The tab and no-break space around the id are trimmed before both loading and saving.
  auto saved = save_login(*db_, key_, change_password_request("\t e1 \u00a0", "bob"), "NOW");
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved->id, "e1");
  EXPECT_EQ(saved->fields[1].value, "new-pw");
  // The stored creation time is kept, which shows the entry was loaded and merged.
  EXPECT_EQ(saved->created_at, "2020-01-01T00:00:00+00:00");
  // One row shows the update did not create a second entry.
  EXPECT_EQ(rows(), 1u);

  // An id that does not load makes a new entry under that (trimmed) id.
  auto fresh = save_login(*db_, key_, change_password_request(" e2 ", "bob"), "NOW");
  ASSERT_TRUE(fresh) << fresh.error();
  EXPECT_EQ(fresh->id, "e2");
  // Without an existing entry, the site address comes from the request.
  EXPECT_EQ(fresh->site_url, "https://www.login.example/change");
  EXPECT_EQ(rows(), 2u);
}

}  // namespace
}  // namespace login_autofill
