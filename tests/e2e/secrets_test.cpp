// Secrets never leave the vault in the clear: after a session that sets the
// vault up, unlocks it with a wrong and then the right password, saves
// entries and provokes every error the vault and the protocol can give (on
// well-formed and malformed lines), neither standard error, nor any error
// answer or event, nor any file of the profile holds the master password,
// the vault key or a field value. Login autofill, which handles the same
// secrets on their way in from web pages, is driven through its errors too.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/base64.h"
#include "process.h"
#include "vault/cipher.h"
#include "vault/key_derivation.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Each secret is distinctive enough that finding it anywhere is a leak.
constexpr std::string_view kMaster = "Mastr-Secret-4417-pw";
constexpr std::string_view kWrong = "Wrong-Secret-9981-pw";
constexpr std::string_view kLettersOnly = "LettersOnlySecretPassword";
constexpr std::string_view kUser = "user-secret-5523@mail.example";
constexpr std::string_view kPassword = "field-secret-7742-pass";
constexpr std::string_view kPin = "pin-secret-0091";
constexpr std::string_view kNotes = "notes-secret-3318";
constexpr std::string_view kInBadEntry = "bad-entry-secret-6650";
constexpr std::string_view kNumber = "2718281828459";  // a secret that is all digits
constexpr std::string_view kInDamagedRow = "damaged-row-secret-8123";

// Replaces every "{name}" in `pattern` with its secret.
std::string fill(std::string pattern) {
  const std::pair<std::string_view, std::string_view> names[] = {
      {"{master}", kMaster}, {"{wrong}", kWrong},   {"{letters}", kLettersOnly}, {"{user}", kUser},
      {"{pass}", kPassword}, {"{pin}", kPin},       {"{notes}", kNotes},        {"{bad}", kInBadEntry},
      {"{number}", kNumber}, {"{damaged}", kInDamagedRow},
  };
  for (const auto& [name, secret] : names) {
    for (std::size_t at; (at = pattern.find(name)) != std::string::npos;) pattern.replace(at, name.size(), secret);
  }
  return pattern;
}

std::string hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// An `err` response or an event (a protocol error).
bool is_error_answer(std::string_view line) {
  if (line.starts_with(R"({"event":)")) return true;
  const auto digits_end = line.find_first_not_of("0123456789", 6);
  return line.starts_with(R"({"id":)") && digits_end != std::string_view::npos &&
         line.substr(digits_end).starts_with(R"(,"err":)");
}

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A well-formed request line with an error answer expected, or a malformed
// line with a protocol error expected.
struct Probe {
  std::string_view line;  // with {name} placeholders for the secrets
  bool malformed = false;
};

// What each step of the session sends; every line gets exactly one answer.
// A layer that gains commands adds its error cases as a table of its own.
const Probe kSetUp[] = {
    {R"({"id":1,"cmd":"vault_unlock","args":{"masterPassword":"{master}"}})"},
    {R"({"id":2,"cmd":"vault_setup","args":{"masterPassword":"{master}","masterPasswordConfirm":"{wrong}"}})"},
    {R"({"id":3,"cmd":"vault_setup","args":{"masterPassword":"{letters}"}})"},
    {R"({"id":4,"cmd":"vault_setup","args":{"masterPassword":"{master}","masterPasswordConfirm":"{master}"}})"},
    {R"({"id":5,"cmd":"vault_setup","args":{"masterPassword":"{master}"}})"},
    {R"({"id":6,"cmd":"vault_save_entry","args":{"entry":{"id":"","title":"Mail","site_url":"https://mail.example","fields":[{"id":"u","label":"User","value":"{user}","kind":"email"},{"id":"p","label":"Password","value":"{pass}","kind":"secret"}],"notes":"{notes}","created_at":"","updated_at":""}}})"},
    {R"({"id":7,"cmd":"vault_save_entry","args":{"entry":["bank","Bank","https://bank.example",[["p","PIN","{pin}","secret"]],"","","",""]}})"},
    {R"({"id":8,"cmd":"vault_lock"})"},
    {R"({"id":9,"cmd":"vault_unlock","args":{"masterPassword":"{wrong}"}})"},
    {R"({"id":10,"cmd":"vault_unlock","args":{"masterPassword":{number}}})"},
    {R"({"id":11,"cmd":"vault_unlock","args":{"masterPassword":"{master}"}})"},
};

const Probe kVaultErrors[] = {
    {R"({"id":1,"cmd":"vault_save_entry","args":{"entry":{"id":"","title":"t","site_url":"","fields":[{"id":"a","label":"PIN","value":{number}}],"created_at":"","updated_at":""}}})"},
    {R"({"id":2,"cmd":"vault_save_entry","args":{"entry":{"id":"","title":"t","site_url":"","fields":"{bad}","created_at":"","updated_at":""}}})"},
    {R"({"id":3,"cmd":"vault_save_entry","args":{"entry":"{bad}"}})"},
    {R"({"id":4,"cmd":"vault_save_entry","args":{"entry":{"id":"","title":{"x":"{bad}"},"site_url":"","fields":[],"created_at":"","updated_at":""}}})"},
    {R"({"id":5,"cmd":"vault_save_entry","args":{"entry":{"id":"","site_url":"","fields":[{"id":"a","label":"l","value":"{bad}"}],"created_at":"","updated_at":""}}})"},
    {R"({"id":6,"cmd":"vault_save_entry","args":{"entry":{"id":"","title":"t","site_url":"","fields":[],"notes":"{bad}","created_at":"","updated_at":""}}})"},
    {R"({"id":7,"cmd":"vault_save_entry","args":{"entry":{"id":"","title":"t","site_url":"","fields":[{"id":"a","label":"l","value":"{bad}","kind":["{bad}"]}],"related_urls":[{number}],"created_at":"","updated_at":""}}})"},
    {R"({"id":8,"cmd":"vault_save_entry","args":{"entry":["x","t","",[["a","l","{bad}"]],"",[],"","",{number}]}})"},
    {R"({"id":9,"cmd":"vault_save_entry","args":{"entry":{"id":"x","id":"{bad}","title":"t","site_url":"","fields":[],"created_at":"","updated_at":""}}})"},
    {R"({"id":10,"cmd":"vault_get_entry","args":{"id":"{bad}"}})"},
    {R"({"id":11,"cmd":"vault_delete_entry","args":{"id":"{bad}"}})"},
    {R"({"id":12,"cmd":"vault_unlock","args":"{master}"})"},
    {R"({"id":13,"cmd":"vault_setup","args":["{master}"]})"},
    {R"({"id":14,"cmd":"vault_lock"})"},
    {R"({"id":15,"cmd":"vault_save_entry","args":{"entry":{"id":"","title":"t","site_url":"","fields":[{"id":"a","label":"l","value":"{bad}"}],"created_at":"","updated_at":""}}})"},
    {R"({"id":16,"cmd":"vault_get_entry","args":{"id":"bank"}})"},
    {R"({"id":17,"cmd":"vault_unlock","args":{"master_password":"{wrong}"}})"},
};

// Login autofill: save offers (whose refusals go to standard error), saving
// and updating logins, fills, and the probe script's result.
const Probe kAutofillErrors[] = {
    {R"({"id":0,"cmd":"vault_unlock","args":{"masterPassword":"{master}"}})"},
    {R"({"id":1,"cmd":"vault_should_offer_save","args":{"host":"mail.example","pageUrl":"http://mail.example/","username":"{user}","password":"{pass}"}})"},
    {R"({"id":2,"cmd":"vault_should_offer_save","args":{"host":"mail.example","pageUrl":"https://mail.example/","username":"{user}","password":""}})"},
    {R"({"id":3,"cmd":"vault_save_login","args":{"request":{"title":"Mail","siteUrl":"https://mail.example/login","username":"{user}","password":"{pass}"}}})"},
    {R"({"id":4,"cmd":"vault_should_offer_save","args":{"host":"mail.example","pageUrl":"https://mail.example/","username":"{user}","password":"{pass}"}})"},
    {R"({"id":5,"cmd":"vault_find_login_update","args":{"host":"mail.example","username":"{user}","currentPassword":"{pass}"}})"},
    {R"({"id":6,"cmd":"vault_find_login_update","args":{"host":" / ","username":"{user}","currentPassword":"{bad}"}})"},
    {R"({"id":7,"cmd":"vault_save_login","args":{"request":{"siteUrl":"x","username":"{user}","password":"{bad}"}}})"},
    {R"({"id":8,"cmd":"vault_save_login","args":{"request":{"title":"t","siteUrl":"x","username":"{user}","password":{number}}}})"},
    {R"({"id":9,"cmd":"vault_save_login","args":{"request":"{bad}"}})"},
    {R"({"id":10,"cmd":"vault_save_login","args":{"request":["t","x","{user}","{bad}","",[["a","{bad}","password","","",{number}]]]}})"},
    {R"({"id":11,"cmd":"vault_apply_fill","args":{"entryId":"{bad}","formFields":[]}})"},
    {R"({"id":12,"cmd":"vault_apply_fill","args":{"entryId":"bank","formFields":"{bad}"}})"},
    {R"({"id":13,"cmd":"vault_apply_fill","args":{"entryId":"bank","formFields":[{"id":"{bad}","name":"","type":"text","label":"{bad}"}]}})"},
    {R"({"id":14,"cmd":"vault_apply_fill","args":{"entryId":"bank","formFields":[["a","","PASSWORD","","",""]]}})"},
    {R"({"id":15,"cmd":"vault_match_logins","args":{"host":" / {bad}"}})"},
    {R"({"id":16,"cmd":"vault_deny_save_for_host","args":{"host":" / {bad}"}})"},
    {R"({"id":17,"cmd":"vault_parse_probe_result","args":{"raw":"{\"kind\":\"login_forms\",\"host\":\"{bad}\""}})"},
    {R"({"id":18,"cmd":"vault_parse_probe_result","args":{"raw":"{\"kind\":\"login_forms\",\"origin\":\"o\",\"host\":\"h\",\"pageUrl\":{number},\"forms\":\"{bad}\"}"}})"},
    {R"({"id":19,"cmd":"vault_lock"})"},
    {R"({"id":20,"cmd":"vault_save_login","args":{"request":["t","x","{user}","{pass}"]}})"},
    {R"({"id":21,"cmd":"vault_find_login_update","args":{"host":"mail.example","username":"{user}","currentPassword":"{pass}"}})"},
    {R"({"id":22,"cmd":"vault_apply_fill","args":{"entryId":"bank"}})"},
    {R"({"id":23,"cmd":"vault_unlock","args":{"masterPassword":"{master}"}})"},
};

// After rows were damaged on disk (see below): listing and reading them fail.
const Probe kDamagedRows[] = {
    {R"({"id":1,"cmd":"vault_unlock","args":{"masterPassword":"{master}"}})"},
    {R"({"id":2,"cmd":"vault_get_entry","args":{"id":"damaged-json"}})"},
    {R"({"id":3,"cmd":"vault_get_entry","args":{"id":"damaged-types"}})"},
    {R"({"id":4,"cmd":"vault_get_entry","args":{"id":"damaged-tag"}})"},
    {R"({"id":5,"cmd":"vault_get_state"})"},
    {R"({"id":6,"cmd":"vault_reset"})"},
    {R"({"id":7,"cmd":"vault_unlock","args":{"masterPassword":"{master}"}})"},
};

const Probe kProtocolErrors[] = {
    {"{\"id\":30,\"cmd\":\"vault_unlock\",\"args\":{\"masterPassword\":\"{master}\t\"}}", true},
    {R"({"id":"{master}","cmd":"vault_unlock"})", true},
    {R"({"id":{master},"cmd":"vault_unlock"})", true},
    {R"(["{master}","vault_unlock"])", true},
    {R"({"id":31,"cmd":"vault_unlock","args":{"masterPassword":"{master})", true},
    {R"({"id":32,"cmd":"vault_unlock","args":{"masterPassword":"{master}\q"}})", true},
    {R"({"id":33,"cmd":"vault_unlock","args":{"masterPassword":"{master}\u12"}})", true},
    {R"({"id":34,"cmd":"vault_unlock","args":{"masterPassword":{master}}})", true},
    {R"({"id":35,"cmd":"vault_unlock","args":{"masterPassword":"{master}"}} {master})", true},
    {R"({"id":36,"cmd":"vault_unlock","args":{"masterPassword":"{master}"},"id":37})", true},
    {R"({"id":38,"cmd":["{master}"]})", true},
    {R"({"id":{number},"cmd":"vault_unlock","args":{"masterPassword":"{master}"}} {number})", true},
    {R"({"id":1e{number},"cmd":"ping"})", true},
    {R"({"id":-{number},"cmd":"ping"})", true},
    {R"({"cmd":"vault_unlock","args":{"masterPassword":"{master}"}})", true},
};

class SecretsTest : public testing::Test {
 protected:
  void SetUp() override {
    service_ = std::make_unique<Process>(service_binary(), std::vector<std::string>{"--data-dir", dir_.path().string()},
                                         std::vector<std::string>{}, StandardError::kCapture);
    const auto ready = service_->read_line();
    ASSERT_TRUE(ready);
  }

  // Sends every probe and checks that each gets exactly one answer of the
  // right kind; keeps every output line.
  void send(std::span<const Probe> probes) {
    for (const Probe& probe : probes) {
      const std::string line = fill(std::string(probe.line));
      SCOPED_TRACE(std::string(probe.line));
      ASSERT_TRUE(service_->write(line + "\n"));
      const auto answer = service_->read_line();
      ASSERT_TRUE(answer);
      output_.push_back(*answer);
      if (probe.malformed) {
        EXPECT_TRUE(answer->starts_with(R"({"event":"core-protocol-error")")) << *answer;
      } else {
        EXPECT_TRUE(answer->starts_with(R"({"id":)")) << *answer;
      }
    }
  }

  // Stores rows under the session's key that cannot be read back: invalid
  // JSON and wrong types around a secret, and an altered tag.
  void damage_rows() {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.path() / "orvanta.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM vault_settings WHERE key = 'kdf_salt'", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const std::string salt = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    auto key = vault::derive_vault_key(kMaster, salt);
    ASSERT_TRUE(key) << key.error();
    key_hex_ = hex(key->bytes());
    key_raw_.assign(reinterpret_cast<const char*>(key->bytes().data()), key->bytes().size());
    key_base64_ = base::base64_encode(key_raw_);

    const std::pair<std::string, std::string> rows[] = {
        {"damaged-json", fill(R"({"id":"damaged-json","title":"{damaged})" "\x01")},
        {"damaged-types", fill(R"({"id":"damaged-types","title":"t","site_url":"u","fields":[{"id":"a","label":"l","value":{number}}],"notes":"{damaged}","created_at":"","updated_at":""})")},
        {"damaged-tag", fill(R"({"id":"damaged-tag","title":"{damaged}"})")},
    };
    for (const auto& [id, plaintext] : rows) {
      auto sealed = vault::seal(*key, plaintext);
      ASSERT_TRUE(sealed);
      if (id == "damaged-tag") sealed->ciphertext.back() ^= 1;
      sqlite3_prepare_v2(db, "INSERT INTO vault_entries VALUES (?1, ?2, ?3, '', '9999')", -1, &stmt, nullptr);
      sqlite3_bind_text(stmt, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
      sqlite3_bind_blob(stmt, 2, sealed->nonce.data(), static_cast<int>(sealed->nonce.size()), SQLITE_TRANSIENT);
      sqlite3_bind_blob(stmt, 3, sealed->ciphertext.data(), static_cast<int>(sealed->ciphertext.size()),
                        SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
      sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
  }

  // Every place a secret could end up: standard error, each output line, the
  // profile's files.
  void expect_no_secret_anywhere() {
    std::vector<std::pair<std::string, std::string>> places;
    places.emplace_back("standard error", service_->standard_error());
    // Successful answers may hold what the user asked for (a fill script, a
    // saved entry); error texts and events never may.
    for (const std::string& line : output_) {
      if (is_error_answer(line)) places.emplace_back(fmt::format("error line {}", line.substr(0, 120)), line);
    }
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      places.emplace_back(entry.path().filename().string(), file_bytes(entry.path()));
    }
    const std::string_view secrets[] = {kMaster, kWrong, kLettersOnly, kUser,    kPassword, kPin,
                                        kNotes,  kInBadEntry, kNumber, kInDamagedRow};
    for (const auto& [where, text] : places) {
      for (std::string_view secret : secrets) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " found in " << where;
      }
      ASSERT_FALSE(key_raw_.empty());
      for (const std::string& key : {key_raw_, key_hex_, key_base64_}) {
        EXPECT_EQ(text.find(key), std::string::npos) << "the vault key found in " << where;
      }
    }
  }

  TempDir dir_;
  std::unique_ptr<Process> service_;
  std::vector<std::string> output_;
  std::string key_raw_, key_hex_, key_base64_;
};

TEST_F(SecretsTest, NoSecretInErrorsOutputOrProfile) {
  send(kSetUp);
  send(kVaultErrors);
  send(kAutofillErrors);
  damage_rows();
  send(kDamagedRows);
  send(kProtocolErrors);
  // A line that is not UTF-8 ends the service, with a word on standard error.
  ASSERT_TRUE(service_->write(fill(R"({"id":90,"cmd":"vault_unlock","args":{"masterPassword":"{master})") +
                              "\xff\"}}\n"));
  EXPECT_EQ(service_->read_rest(), "");
  EXPECT_EQ(service_->wait(), 0);
  EXPECT_NE(service_->standard_error().find("not valid UTF-8"), std::string::npos);
  EXPECT_NE(service_->standard_error().find("[core:vault.offer] "), std::string::npos);

  // The session did what it set out to: it reached the errors it meant to.
  const auto answered = [&](std::string_view text) {
    return std::ranges::any_of(output_, [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  for (std::string_view error : {"Vault is not set up yet", "Passwords do not match",
                                 "Master password must mix letters and numbers", "Vault is already configured",
                                 "Incorrect master password", "Vault is locked", "bad entry: ",
                                 "invalid vault payload json: ", "core-protocol-error", "bad request: ",
                                 "bad formFields: ", "invalid host"}) {
    EXPECT_TRUE(answered(error)) << error;
  }
  expect_no_secret_anywhere();
}

}  // namespace
}  // namespace e2e
