/*
 * Checks the dispatcher against every command area: names are unique and include ping; a poisoned
 * database lock fails the database commands with its message while core_info and ping still
 * answer; and argument checks come before the lock.
 */
#include "app/dispatch.h"

#include <gtest/gtest.h>

#include <map>

#include "app/command.h"

#include "rpc/json.h"
#include "storage/test_support.h"

namespace app {
namespace {

TEST(DispatchTest, CommandNamesAreUnique) {
  std::map<std::string_view, int> seen;
  for (const auto& area : command_areas()) {
    for (const Command& c : area) EXPECT_EQ(++seen[c.name], 1) << c.name << " is named twice";
  }
  EXPECT_TRUE(seen.contains("ping"));
}

TEST(DispatchTest, PoisonedDatabaseLockFailsOnlyDatabaseCommands) {
  storage::testing::TempDir dir;
  auto core = Core::open(dir.path());
  ASSERT_TRUE(core) << core.error();
  (*core)->db().poison();

  // core_info still reports the schema number, 7, while the lock is poisoned, so it does not take
  // the database lock.
  auto info = dispatch(**core, "core_info", rpc::Value());
  ASSERT_TRUE(info) << info.error();
  EXPECT_EQ(info->value()["schema"], 7);
  EXPECT_TRUE(dispatch(**core, "ping", rpc::Value()));

  const rpc::Value args = {{"key", "theme"}, {"value", "x"}};
  for (const char* cmd : {"get_setting", "set_setting", "get_home_url", "get_tab_layout"}) {
    SCOPED_TRACE(cmd);
    auto r = dispatch(**core, cmd, args);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "database lock poisoned");
  }
}

TEST(DispatchTest, ArgumentErrorsComeBeforeTheLock) {
  storage::testing::TempDir dir;
  auto core = Core::open(dir.path());
  ASSERT_TRUE(core);
  (*core)->db().poison();
  // set_setting without value fails on the argument, not on the poisoned lock, because handlers
  // read their arguments before with_db.
  auto r = dispatch(**core, "set_setting", rpc::Value{{"key", "k"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "missing required argument `value`");
}

}  // namespace
}  // namespace app
