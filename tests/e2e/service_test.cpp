// Process-level behaviour of the service: command line, start-up failures,
// end of input, and input that must not stop it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "process.h"

namespace e2e {
namespace {

// dir is inserted without JSON escaping, so this matches only paths that contain no characters
// JSON would escape.
std::string ready_line(const std::string& dir) {
  return R"({"event":"core-ready","payload":{"dataDir":")" + dir + R"(","schema":7}})";
}

TEST(ServiceTest, DataDirectoryFromCommandLineOrHome) {
  TempDir home;
  const std::string a = (home.path() / "a").string();
  const std::string b = (home.path() / "b").string();
  // The data directory the service uses when no --data-dir value is given, placed under the HOME
  // each case sets.
  const std::string fallback = home.path().string() + "/Library/Application Support/com.orvanta.browser";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string data_dir;
  };
  // The first --data-dir with a following value decides the directory. A --data-dir as the last
  // argument has no value and falls back to HOME. --mcp-bridge changes nothing unless it comes
  // first.
  const Case cases[] = {
      {"created when missing", {"--data-dir", a}, a},
      {"first with a value wins", {"x", "--data-dir", a, "--data-dir", b}, a},
      {"last argument is ignored", {"--data-dir"}, fallback},
      {"bridge flag not first runs the service", {"x", "--mcp-bridge", "--data-dir", b}, b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // HOME points into the temporary directory, so the fallback case creates its profile there and
    // it is removed afterwards.
    Process p(service_binary(), c.args, {"HOME=" + home.path().string()});
    EXPECT_EQ(p.read_line(), ready_line(c.data_dir));
    // Closing input is the normal way to stop: the service writes nothing more, exits 0 and leaves
    // orvanta.db in the chosen directory.
    p.close_input();
    EXPECT_EQ(p.read_rest(), "");
    EXPECT_EQ(p.wait(), 0);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(c.data_dir) / "orvanta.db"));
  }
}

TEST(ServiceTest, HelpAndVersionFirstTouchNoProfile) {
  TempDir home;
  const std::string dir = (home.path() / "d").string();
  struct Case {
    std::vector<std::string> args;
    std::string want_start;
  };
  const Case cases[] = {
      {{"--help"}, "Usage: orvanta-sidecar [--data-dir DIR]\n"},
      {{"--help", "--data-dir", dir}, "Usage: orvanta-sidecar [--data-dir DIR]\n"},
      {{"--version"}, "orvanta-sidecar 0.2.0\n"},
      {{"--version", "--mcp-bridge", "--data-dir", dir}, "orvanta-sidecar 0.2.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[0] + " with more" : c.args[0]);
    Process p(service_binary(), c.args, {"HOME=" + home.path().string()});
    // Input is never closed here; read_rest returns once the service exits and closes its output.
    const std::string out = p.read_rest();
    EXPECT_TRUE(out.starts_with(c.want_start)) << out;
    EXPECT_EQ(p.wait(), 0);
    // HOME stays empty: neither the directory d nor the fallback profile is created when --help or
    // --version comes first.
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
  }
  // Anywhere else they are ignored like any other argument.
  Process p(service_binary(), {"x", "--version", "--data-dir", dir}, {"HOME=" + home.path().string()});
  // With --version not first, the service starts as usual on dir.
  EXPECT_EQ(p.read_line(), ready_line(dir));
  p.close_input();
  EXPECT_EQ(p.wait(), 0);
}

TEST(ServiceTest, UnopenableProfileIsFatal) {
  TempDir dir;
  std::ofstream(dir.path() / "file") << "x";
  // The data directory lies below a regular file, so it can't be created. The service writes a
  // core-fatal event instead of the ready line and exits 1.
  Process p(service_binary(), {"--data-dir", (dir.path() / "file" / "sub").string()});
  const std::string out = p.read_rest();
  EXPECT_EQ(out, "{\"event\":\"core-fatal\",\"payload\":{\"error\":\"open database: unable to open database file\"}}\n");
  EXPECT_EQ(p.wait(), 1);
}

TEST(ServiceTest, BadInputNeverStopsTheService) {
  TempDir dir;
  Process p(service_binary(), {"--data-dir", dir.path().string()});
  ASSERT_TRUE(p.read_line());
  const std::string deep = std::string(10000, '[') + std::string(10000, ']');
  const std::string huge = R"({"id":1,"cmd":"ping","args":")" + std::string(1 << 20, 'a') + "\"}";
  const std::string huge_bad = R"({"id":1,"cmd":"ping","args":")" + std::string(1 << 20, 'a') + "\"";
  // The lines are not JSON, a string id, nesting 10000 deep, and a 1 MiB string left unterminated.
  // Each must give a protocol error while the service keeps running.
  const std::string lines[] = {"not json", R"({"id":"1","cmd":"ping"})", deep, huge_bad};
  for (const std::string& line : lines) {
    ASSERT_TRUE(p.write(line + "\n"));
    const auto got = p.read_line();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->starts_with(R"({"event":"core-protocol-error","payload":{"error":")")) << got->substr(0, 200);
  }
  ASSERT_TRUE(p.write(huge + "\n"));
  // A valid line over 1 MiB is still answered, so the earlier errors came from the content and not
  // the size.
  EXPECT_EQ(p.read_line(), R"({"id":1,"ok":"pong"})");
  ASSERT_TRUE(p.write("{\"id\":2,\"cmd\":\"ping\"}\r\n[3,\"ping\"]"));  // CR LF, then a last line without LF
  EXPECT_EQ(p.read_line(), R"({"id":2,"ok":"pong"})");
  p.close_input();
  // [3,"ping"] had no line feed; closing input makes the service answer it before exiting.
  EXPECT_EQ(p.read_rest(), "{\"id\":3,\"ok\":\"pong\"}\n");
  EXPECT_EQ(p.wait(), 0);
}

// A line longer than 16 MiB is dropped as it arrives: under an address-space
// limit of 512 MiB a 32 MiB line gets a protocol error, and so does a request
// whose tree would cost too much, and the next request is answered.
TEST(ServiceTest, OversizedLinesAreDroppedWithinAMemoryLimit) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's shadow memory alone is larger than the limit";
  TempDir dir;
  // The shell applies ulimit -v 524288 (KiB, so 512 MiB) and then execs the service under that
  // limit. $0 and $1 are the two arguments after the script.
  Process p("/bin/sh", {"-c", "ulimit -v 524288 && exec \"$0\" --data-dir \"$1\"", service_binary().string(),
                        dir.path().string()});
  ASSERT_TRUE(p.read_line());
  const std::string piece = R"({"id":1,"cmd":"ping","args":[)" + std::string(1 << 20, '1');
  // Each piece is a little over 1 MiB, so 32 pieces exceed the 16777216-byte line limit before the
  // closing "]}" arrives.
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(p.write(piece));
  ASSERT_TRUE(p.write("]}\n"));
  EXPECT_EQ(p.read_line(), R"({"event":"core-protocol-error","payload":{"error":"request line longer than 16777216 bytes"}})");
  std::string arrays = R"({"id":2,"cmd":"ping","args":[[])";
  while (arrays.size() < (15u << 20)) arrays += ",[]";
  ASSERT_TRUE(p.write(arrays + "]}\n"));
  // Reading a 15 MiB document takes seconds on a busy machine.
  const auto got = p.read_line(std::chrono::seconds(120));
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->starts_with(R"({"event":"core-protocol-error","payload":{"error":"document too large)")) << *got;
  ASSERT_TRUE(p.write("{\"id\":3,\"cmd\":\"ping\"}\n"));
  // An answer to id 3 shows that both refusals left the service running within the limit.
  EXPECT_EQ(p.read_line(), R"({"id":3,"ok":"pong"})");
  p.close_input();
  EXPECT_EQ(p.wait(), 0);
}

TEST(ServiceTest, InvalidUtf8EndsInputAsIfClosedAndSaysWhy) {
  TempDir dir;
  Process p(service_binary(), {"--data-dir", dir.path().string()}, {}, StandardError::kCapture);
  ASSERT_TRUE(p.read_line());
  ASSERT_TRUE(p.write("{\"id\":1,\"cmd\":\"ping\"}\n\n{\"id\":2,\"cmd\":\"ping\",\"args\":\"\xC3\x28\"}\n"
                      "{\"id\":3,\"cmd\":\"ping\"}\n"));
  EXPECT_EQ(p.read_rest(), "{\"id\":1,\"ok\":\"pong\"}\n");
  EXPECT_EQ(p.wait(), 0);
  // Empty lines count toward the line number in the message.
  EXPECT_EQ(p.standard_error(), "[core] stopping: input line 3 is not valid UTF-8\n");
}

// A raw control character inside a line makes the line invalid JSON; a NUL
// byte must not end the document early and drop the rest of the line.
TEST(ServiceTest, RawNulByteIsAProtocolError) {
  TempDir dir;
  Process p(service_binary(), {"--data-dir", dir.path().string()});
  ASSERT_TRUE(p.read_line());
  ASSERT_TRUE(p.write(std::string("{\"id\":1,\"cmd\":\"ping\"}\0{\"id\":2,\"cmd\":\"ping\"}\n", 44) +
                      "{\"id\":3,\"cmd\":\"ping\"}\n"));
  EXPECT_EQ(p.read_line(),
            R"({"event":"core-protocol-error","payload":{"error":"trailing characters at line 1 column 22"}})");
  EXPECT_EQ(p.read_line(), R"({"id":3,"ok":"pong"})");
  p.close_input();
  EXPECT_EQ(p.read_rest(), "");
  EXPECT_EQ(p.wait(), 0);
}

TEST(ServiceTest, StopsWhenItsOutputIsGone) {
  TempDir dir;
  Process p(service_binary(), {"--data-dir", dir.path().string()});
  ASSERT_TRUE(p.read_line());
  p.close_output();
  // The write succeeds because the child's input is still open. Writing the answer then fails in
  // the child, which exits 1.
  ASSERT_TRUE(p.write("{\"id\":1,\"cmd\":\"ping\"}\n"));
  EXPECT_EQ(p.wait(), 1);
}

TEST(ServiceTest, CommittedWritesSurviveAKill) {
  TempDir dir;
  {
    Process p(service_binary(), {"--data-dir", dir.path().string()});
    ASSERT_TRUE(p.read_line());
    for (int i = 0; i < 50; ++i) {
      ASSERT_TRUE(p.write(R"({"id":)" + std::to_string(i) + R"(,"cmd":"set_setting","args":{"key":"k)" +
                          std::to_string(i) + R"(","value":"v"}})" "\n"));
      // Each answer is awaited, so all 50 writes are committed before SIGKILL.
      ASSERT_EQ(p.read_line(), R"({"id":)" + std::to_string(i) + R"(,"ok":null})");
    }
    p.kill();
    p.wait();
  }
  Process p(service_binary(), {"--data-dir", dir.path().string()});
  ASSERT_TRUE(p.read_line());
  ASSERT_TRUE(p.write(R"({"id":1,"cmd":"get_setting","args":{"key":"k49"}})" "\n"));
  EXPECT_EQ(p.read_line(), R"({"id":1,"ok":"v"})");
  p.close_input();
  EXPECT_EQ(p.wait(), 0);
  // Closed cleanly, the profile is again a single file holding everything.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "orvanta.db-wal"));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir.path() / "orvanta.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // GLOB 'k[0-9]*' counts only the keys this test wrote; all 50 must have survived the kill.
  sqlite3_prepare_v2(db, "SELECT count(*) FROM settings WHERE key GLOB 'k[0-9]*'", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 50);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

}  // namespace
}  // namespace e2e
