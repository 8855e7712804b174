// The service under faults around it, driven through its protocol: a file
// system that fills up, a read-only profile file, a kill in the middle of a
// stream of writes, and a shell that stops reading. The mounts are made in a
// private mount namespace of this test process, so they vanish with it; they
// need root (tests that need them are skipped otherwise).
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "process.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Moves this process into a mount namespace of its own (once); false when
// that is not allowed.
bool private_mounts() {
  static const bool ok = ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

// One mount, undone at the end of the scope.
class Mount {
 public:
  Mount(const char* source, const fs::path& target, const char* type, unsigned long flags, const char* data)
      : target_(target) {
    ok_ = ::mount(source, target.c_str(), type, flags, data) == 0;
    if (!ok_) error_ = std::strerror(errno);
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  ~Mount() {
    if (ok_) ::umount2(target_.c_str(), MNT_DETACH);
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  fs::path target_;
  bool ok_ = false;
  std::string error_;
};

std::string set_line(std::uint64_t id, const std::string& key, const std::string& value) {
  return fmt::format(R"({{"id":{},"cmd":"set_setting","args":{{"key":"{}","value":"{}"}}}})" "\n", id, key, value);
}

std::string get_line(std::uint64_t id, const std::string& key) {
  return fmt::format(R"({{"id":{},"cmd":"get_setting","args":{{"key":"{}"}}}})" "\n", id, key);
}

std::string ok_null(std::uint64_t id) { return fmt::format(R"({{"id":{},"ok":null}})", id); }

std::unique_ptr<Process> start(const fs::path& dir) {
  auto p = std::make_unique<Process>(service_binary(), std::vector<std::string>{"--data-dir", dir.string()});
  const auto ready = p->read_line();
  EXPECT_TRUE(ready && ready->starts_with(R"({"event":"core-ready")")) << ready.value_or("no output");
  return p;
}

// The profile opened directly, as a later start of the service would find it.
class Profile {
 public:
  explicit Profile(const fs::path& dir) {
    sqlite3_open_v2((dir / "orvanta.db").c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~Profile() { sqlite3_close(db_); }
  std::string text(const std::string& sql) const {
    sqlite3_stmt* stmt = nullptr;
    std::string out = "(error)";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(stmt, 0);
      out = t ? reinterpret_cast<const char*>(t) : "(null)";
    }
    sqlite3_finalize(stmt);
    return out;
  }
  std::string integrity() const { return text("PRAGMA integrity_check"); }
  std::string setting(const std::string& key) const {
    return text(fmt::format("SELECT value FROM settings WHERE key = '{}'", key));
  }

 private:
  sqlite3* db_ = nullptr;
};

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A full disk is an error answer, not a crash or a silent loss; reads go on,
// and writes work again once space is freed, without a restart.
TEST(FaultTest, FileSystemThatFillsUp) {
  if (!private_mounts()) GTEST_SKIP() << "needs root to mount a small file system";
  TempDir dir;
  Mount small("tmpfs", dir.path(), "tmpfs", 0, "size=1m");
  ASSERT_TRUE(small.ok()) << small.error();
  // Ballast to free later, so that the disk can fill and then heal.
  std::ofstream(dir.path() / "ballast", std::ios::binary) << std::string(256 << 10, 'b');
  const fs::path profile = dir.path() / "profile";
  auto p = start(profile);

  const std::string value(24 << 10, 'v');
  std::vector<std::string> acknowledged;
  std::string error;
  for (int i = 0; i < 100 && error.empty(); ++i) {
    const std::string key = fmt::format("fill{}", i);
    ASSERT_TRUE(p->write(set_line(static_cast<std::uint64_t>(i), key, value)));
    const auto answer = p->read_line();
    ASSERT_TRUE(answer);
    if (*answer == ok_null(static_cast<std::uint64_t>(i))) {
      acknowledged.push_back(key);
    } else {
      error = *answer;
    }
  }
  ASSERT_FALSE(acknowledged.empty());
  EXPECT_EQ(error, fmt::format(R"({{"id":{},"err":"database or disk is full"}})", acknowledged.size()));

  ASSERT_TRUE(p->write(get_line(500, acknowledged.front())));
  EXPECT_EQ(p->read_line(), fmt::format(R"({{"id":500,"ok":"{}"}})", value));
  ASSERT_TRUE(p->write(set_line(501, "still_full", value)));
  EXPECT_EQ(p->read_line(), R"({"id":501,"err":"database or disk is full"})");

  fs::remove(dir.path() / "ballast");
  ASSERT_TRUE(p->write(set_line(502, "healed", "yes")));
  EXPECT_EQ(p->read_line(), ok_null(502));
  ASSERT_TRUE(p->write(get_line(503, "healed")));
  EXPECT_EQ(p->read_line(), R"({"id":503,"ok":"yes"})");
  p->close_input();
  EXPECT_EQ(p->read_rest(), "");
  EXPECT_EQ(p->wait(), 0);

  const Profile after(profile);
  EXPECT_EQ(after.integrity(), "ok");
  for (const std::string& key : acknowledged) EXPECT_EQ(after.setting(key), value) << key;
  EXPECT_EQ(after.setting("healed"), "yes");
  EXPECT_EQ(after.setting("still_full"), "(error)");  // no such row
}

// A profile file that cannot be written still serves reads; every write is an
// error answer, and the file stays as it was.
TEST(FaultTest, ReadOnlyProfileFile) {
  if (!private_mounts()) GTEST_SKIP() << "needs root to mount";
  TempDir dir;
  {
    auto p = start(dir.path());
    ASSERT_TRUE(p->write(set_line(1, "kept", "1")));
    ASSERT_EQ(p->read_line(), ok_null(1));
    p->close_input();
    ASSERT_EQ(p->wait(), 0);
  }
  const fs::path file = dir.path() / "orvanta.db";
  const std::string before = file_bytes(file);
  Mount bind(file.c_str(), file, nullptr, MS_BIND, nullptr);
  ASSERT_TRUE(bind.ok()) << bind.error();
  Mount read_only(nullptr, file, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
  ASSERT_TRUE(read_only.ok()) << read_only.error();

  auto p = start(dir.path());
  ASSERT_TRUE(p->write(get_line(1, "kept") + set_line(2, "kept", "2") + get_line(3, "kept") +
                      R"({"id":4,"cmd":"add_bookmark","args":{"url":"https://a.example","title":"A"}})" "\n" +
                      R"({"id":5,"cmd":"ping"})" "\n"));
  EXPECT_EQ(p->read_line(), R"({"id":1,"ok":"1"})");
  EXPECT_EQ(p->read_line(), R"({"id":2,"err":"attempt to write a readonly database"})");
  EXPECT_EQ(p->read_line(), R"({"id":3,"ok":"1"})");
  EXPECT_EQ(p->read_line(), R"({"id":4,"err":"attempt to write a readonly database"})");
  EXPECT_EQ(p->read_line(), R"({"id":5,"ok":"pong"})");
  p->close_input();
  EXPECT_EQ(p->read_rest(), "");
  EXPECT_EQ(p->wait(), 0);
  EXPECT_TRUE(file_bytes(file) == before);
}

// Killed at any moment while writes stream in, the profile reopens intact
// with every write that was answered.
TEST(FaultTest, KillDuringAStreamOfWrites) {
  TempDir dir;
  std::vector<std::string> acknowledged;
  constexpr int kRounds = 6;
  constexpr int kWrites = 400;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(fmt::format("round {}", round));
    auto p = start(dir.path());
    std::string stream;
    for (int i = 0; i < kWrites; ++i) {
      const std::string key = fmt::format("r{}_{}", round, i);
      stream += set_line(static_cast<std::uint64_t>(i), key, std::string(static_cast<std::size_t>(i % 7) * 40, 'w'));
    }
    ASSERT_TRUE(p->write(stream));
    // Stop reading at a different point each round; the service is still
    // working through the rest when the kill comes.
    const int kill_after = 20 + round * 61;
    for (int i = 0; i < kill_after; ++i) {
      const auto answer = p->read_line();
      ASSERT_EQ(answer, ok_null(static_cast<std::uint64_t>(i)));
      acknowledged.push_back(fmt::format("r{}_{}", round, i));
    }
    p->kill();
    EXPECT_EQ(p->wait(), -1);
  }
  const Profile after(dir.path());
  EXPECT_EQ(after.integrity(), "ok");
  int missing = 0;
  for (const std::string& key : acknowledged) missing += after.setting(key) == "(error)" ? 1 : 0;
  EXPECT_EQ(missing, 0) << "of " << acknowledged.size() << " acknowledged writes";
}

// When the shell stops reading, the service stops (with status 1, not killed
// by SIGPIPE) instead of working through the rest of its input, and leaves
// the profile intact.
TEST(FaultTest, OutputClosedInTheMiddleOfAStream) {
  TempDir dir;
  auto p = start(dir.path());
  for (std::uint64_t i = 0; i < 5; ++i) {
    ASSERT_TRUE(p->write(set_line(i, fmt::format("k{}", i), "v")));
    ASSERT_EQ(p->read_line(), ok_null(i));
  }
  p->close_output();
  std::string stream;
  for (std::uint64_t i = 5; i < 300; ++i) stream += set_line(i, fmt::format("k{}", i), "v");
  p->write(stream);  // may fail once the service has gone
  p->close_input();
  EXPECT_EQ(p->wait(), 1);
  const Profile after(dir.path());
  EXPECT_EQ(after.integrity(), "ok");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(after.setting(fmt::format("k{}", i)), "v");
  // The first line after the break may have run; nothing after the one whose
  // answer could not be written.
  EXPECT_EQ(after.text("SELECT count(*) FROM settings WHERE key GLOB 'k[0-9]*'"), "6");
}

}  // namespace
}  // namespace e2e
