#include "mcp_bridge/session_state.h"

#include <gtest/gtest.h>

namespace mcp_bridge {
namespace {

TEST(SessionStateTest, RemembersSessionAndVersionForLaterMessages) {
  SessionState state;
  EXPECT_EQ(state.headers_for(false), SessionHeaders{});

  state.remember_answer("s-1", /*initializing=*/true);
  state.remember_protocol_version("2025-06-18");
  EXPECT_EQ(state.headers_for(false), (SessionHeaders{"s-1", "2025-06-18"}));
  // A message that starts a session goes without the old one.
  EXPECT_EQ(state.headers_for(true), SessionHeaders{});

  // Later answers may move the session; answers without one leave it.
  state.remember_answer("s-2", false);
  state.remember_answer(std::nullopt, false);
  EXPECT_EQ(state.headers_for(false), (SessionHeaders{"s-2", "2025-06-18"}));

  // A new initialize answer starts over, even without a session.
  state.remember_answer(std::nullopt, true);
  EXPECT_EQ(state.headers_for(false), SessionHeaders{});
}

TEST(SessionStateTest, IgnoresValuesThatCannotGoIntoAHeader) {
  SessionState state;
  for (const char* bad : {"", "a b", "a\r\nX-Evil: 1", "caf\xc3\xa9", "tab\there"}) {
    SCOPED_TRACE(bad);
    state.remember_answer(std::string(bad), false);
    state.remember_protocol_version(bad);
    EXPECT_EQ(state.headers_for(false), SessionHeaders{});
  }
  EXPECT_TRUE(is_header_safe("!~"));
  EXPECT_FALSE(is_header_safe(std::string_view("a\0b", 3)));
}

}  // namespace
}  // namespace mcp_bridge
