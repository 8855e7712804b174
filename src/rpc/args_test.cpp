/*
 * Checks that the argument accessors accept only the exact JSON type asked for and otherwise
 * report one uniform missing-argument error.
 */
#include "rpc/args.h"
#include "rpc/json.h"

#include <gtest/gtest.h>

namespace {

TEST(ArgsTest, StringAccessorsAcceptOnlyStrings) {
  const rpc::Value args = rpc::Value::parse(R"({"s":"x","n":7,"z":null,"e":""})");
  EXPECT_EQ(*rpc::arg_str(args, "s"), "x");
  // An empty string is still a JSON string, so it is returned rather than refused.
  EXPECT_EQ(*rpc::arg_str(args, "e"), "");
  // A number, a null and an absent key all give the same message and the invalid-input kind.
  for (const char* key : {"n", "z", "missing"}) {
    SCOPED_TRACE(key);
    auto r = rpc::arg_str(args, key);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), std::string("missing required argument `") + key + "`");
    EXPECT_TRUE(r.error().is_invalid_input());
    EXPECT_FALSE(rpc::arg_str_opt(args, key));
  }
  // Args that are an array have no members, so even the key "s" held in it is absent.
  EXPECT_FALSE(rpc::arg_str_opt(rpc::Value::parse(R"(["s"])"), "s"));
}

TEST(ArgsTest, SecondSpellingTriedWhenFirstYieldsNoString) {
  const rpc::Value both = rpc::Value::parse(R"({"workspaceId":"a","workspace_id":"b"})");
  const rpc::Value second = rpc::Value::parse(R"({"workspaceId":5,"workspace_id":"b"})");
  EXPECT_EQ(*rpc::arg_str_either(both, "workspaceId", "workspace_id"), "a");
  EXPECT_EQ(*rpc::arg_str_either(second, "workspaceId", "workspace_id"), "b");
  // A default-constructed Value is JSON null, so neither spelling is found and the message names
  // the second key.
  EXPECT_EQ(rpc::arg_str_either(rpc::Value(), "workspaceId", "workspace_id").error(),
            "missing required argument `workspace_id`");
}

TEST(ArgsTest, BoolTakesOnlyJsonBooleans) {
  const rpc::Value args = rpc::Value::parse(R"({"t":true,"f":false,"s":"true","n":1})");
  EXPECT_TRUE(rpc::arg_bool(args, "t", false));
  EXPECT_FALSE(rpc::arg_bool(args, "f", true));
  EXPECT_FALSE(rpc::arg_bool(args, "s", false));
  // The number 1 is not a boolean, so the fallback true comes back unchanged.
  EXPECT_TRUE(rpc::arg_bool(args, "n", true));
  EXPECT_TRUE(rpc::arg_bool(args, "absent", true));
}

}  // namespace
