/*
 * Implements the history test profile's row helpers, which insert through prepared statements and
 * stop the current test on any SQLite error, and a fixed clock for tests.
 */
#include "history/test_profile.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace history::testing {

void TestProfile::add_visit(std::string_view url, std::string_view visited_at, std::string_view title) {
  auto stmt = db().prepare("INSERT INTO browsing_history (id, url, title, visited_at) VALUES (?1, ?2, ?3, ?4)");
  ASSERT_TRUE(stmt) << stmt.error();
  // The id joins count + 1, the time text and the url, so rows differ even when url and time
  // repeat. Since ASSERT_TRUE returns only from this helper, the test goes on after a failure.
  const std::string id = fmt::format("v{}", visit_count() + 1) + std::string(visited_at) + std::string(url);
  stmt->bind(1, std::string_view(id)).bind(2, url).bind(3, title).bind(4, visited_at);
  auto ok = stmt->run();
  ASSERT_TRUE(ok) << ok.error();
}

void TestProfile::add_bookmark(std::string_view url, std::string_view title, std::string_view created_at) {
  auto stmt = db().prepare("INSERT INTO bookmarks (id, url, title, created_at) VALUES (?1, ?2, ?3, ?4)");
  ASSERT_TRUE(stmt) << stmt.error();
  // Bookmark ids count existing bookmarks the same way, prefixed "b".
  const std::string id = fmt::format("b{}", query("SELECT count(*) FROM bookmarks")) + std::string(url);
  stmt->bind(1, std::string_view(id)).bind(2, url).bind(3, title).bind(4, created_at);
  auto ok = stmt->run();
  ASSERT_TRUE(ok) << ok.error();
}

std::int64_t TestProfile::visit_count() { return std::stoll(query("SELECT count(*) FROM browsing_history")); }

base::SystemTime fixed_now() {
  using namespace std::chrono;
  // Noon UTC of a fixed day, so tests never depend on the real clock.
  return sys_days{year{2026} / March / 10} + hours{12};
}

base::SystemTime at(std::chrono::nanoseconds offset) { return fixed_now() + offset; }

}  // namespace history::testing
