// Two services on one profile, as when a second browser process starts on
// the same data directory.
#include <gtest/gtest.h>

#include <string>

#include "process.h"

namespace e2e {
namespace {

// A service on `dir` that has written its ready line.
class Service {
 public:
  explicit Service(const TempDir& dir) : process_(service_binary(), {"--data-dir", dir.path().string()}) {
    EXPECT_TRUE(process_.read_line());
  }

  // The answer line to one request.
  std::string call(const std::string& cmd, const std::string& args = "{}") {
    const std::string id = std::to_string(++id_);
    EXPECT_TRUE(process_.write(R"({"id":)" + id + R"(,"cmd":")" + cmd + R"(","args":)" + args + "}\n"));
    return process_.read_line().value_or("<no answer>");
  }

 private:
  Process process_;
  int id_ = 0;
};

std::string save_args(const std::string& id) {
  return R"({"entry":{"id":")" + id + R"(","title":")" + id +
         R"(","site_url":"","fields":[{"id":"f","label":"L","value":"v"}],"created_at":"","updated_at":""}})";
}

// B unlocked the vault before A reset it and set it up under a new
// password. B's key no longer fits the stored salt: B's save is refused with
// a clear error and B is locked, so that nothing is written that no one could
// read, and the vault stays readable for A and for a new service.
TEST(ProfileSharingTest, OldKeyOfAnotherProcessWritesNothing) {
  TempDir dir;
  Service a(dir);
  Service b(dir);
  EXPECT_TRUE(a.call("vault_setup", R"({"masterPassword":"First pass 1"})").starts_with(R"({"id":1,"ok":)"));
  EXPECT_TRUE(b.call("vault_unlock", R"({"masterPassword":"First pass 1"})").starts_with(R"({"id":1,"ok":)"));
  EXPECT_EQ(a.call("vault_reset"),
            R"({"id":2,"ok":{"configured":false,"entries":[],"unlocked":false,"unreadable_entry_ids":[]}})");
  EXPECT_TRUE(a.call("vault_setup", R"({"masterPassword":"Second pass 2"})").starts_with(R"({"id":3,"ok":)"));
  EXPECT_TRUE(a.call("vault_save_entry", save_args("from-a")).starts_with(R"({"id":4,"ok":)"));

  EXPECT_EQ(b.call("vault_save_entry", save_args("from-b")),
            R"({"id":2,"err":"The vault was reset or set up again elsewhere. Unlock it again."})");
  EXPECT_EQ(b.call("vault_get_state"),
            R"({"id":3,"ok":{"configured":true,"entries":[],"unlocked":false,"unreadable_entry_ids":[]}})");

  const std::string listed = R"("entries":[{"field_count":1,"field_labels":["L"],"id":"from-a",)";
  const std::string state = a.call("vault_get_state");
  EXPECT_NE(state.find(listed), std::string::npos) << state;
  EXPECT_NE(state.find(R"("unreadable_entry_ids":[]})"), std::string::npos) << state;
  Service c(dir);
  const std::string unlocked = c.call("vault_unlock", R"({"masterPassword":"Second pass 2"})");
  EXPECT_NE(unlocked.find(listed), std::string::npos) << unlocked;
  EXPECT_NE(unlocked.find(R"("unreadable_entry_ids":[]})"), std::string::npos) << unlocked;
}

}  // namespace
}  // namespace e2e
