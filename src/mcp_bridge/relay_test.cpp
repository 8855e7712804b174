#include "mcp_bridge/relay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <system_error>

#include "mcp_bridge/jsonrpc.h"
#include "mcp_bridge/messages.h"
#include "mcp_bridge/testing_helpers.h"

namespace mcp_bridge {
namespace {

std::string request(int id) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"ping"})";
}

std::vector<std::string> sorted(std::vector<std::string> lines) {
  std::ranges::sort(lines);
  return lines;
}

std::string unreachable(int id) { return error_reply_line(id, kUnreachableMessage); }

// Relays `input` to a port nobody listens on, so every message with an id
// comes back as one unreachable error. Replies arrive in any order; the
// fixture returns them sorted.
class RelayLinesTest : public ::testing::Test {
 protected:
  std::vector<std::string> relay(const std::string& input, WorkerSet& workers) {
    std::istringstream in(input);
    BridgeContext bridge{Endpoint{target_, ""}, session_, output_.channel(), pending_};
    relay_lines(in, bridge, workers);
    return sorted(output_.lines());
  }
  std::vector<std::string> relay(const std::string& input) {
    WorkerSet workers;
    return relay(input, workers);
  }

  test_support::LoopbackPort closed_{/*listening=*/false};
  BridgeTarget target_{"127.0.0.1", "/mcp", closed_.port()};
  SessionState session_;
  PendingCalls pending_;
  test_support::CapturedOutput output_;
};

TEST_F(RelayLinesTest, RelaysEachNonBlankLine) {
  const std::string input = request(1) + "\n" +          //
                            "   \t \r\n" +              // blank
                            "\n" +                       //
                            "  " + request(2) + " \r\n" +  // trimmed, CRLF
                            "\xe3\x80\x80" + request(3) + "\n" +  // Unicode space
                            request(4);                  // no final line feed
  EXPECT_EQ(relay(input), (std::vector<std::string>{unreachable(1), unreachable(2),
                                                    unreachable(3), unreachable(4)}));
}

TEST_F(RelayLinesTest, StopsQuietlyAtInvalidUtf8) {
  const std::string input = request(1) + "\n" + "{\"id\":2,\"x\":\"\xff\"}\n" + request(3) + "\n";
  EXPECT_EQ(relay(input), std::vector<std::string>{unreachable(1)});
}

TEST_F(RelayLinesTest, AnswersLinesNoThreadCanBeStartedFor) {
  int launches = 0;
  WorkerSet refusing([&launches](std::function<void()> work) -> std::thread {
    if (++launches % 2 == 0) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    return std::thread(std::move(work));
  });
  const std::string input = request(1) + "\n" + request(2) + "\n" + "{\n" +
                            R"([{"id":4},{"method":"n"},{"id":5}])" + "\n";
  EXPECT_EQ(relay(input, refusing),
            sorted({error_reply_line(nullptr, kInvalidJsonMessage), unreachable(1),
                    unreachable(2), unreachable(4), unreachable(5)}));
  // The line that is not JSON is answered before any thread is asked for.
  EXPECT_EQ(launches, 3);
}

}  // namespace
}  // namespace mcp_bridge
