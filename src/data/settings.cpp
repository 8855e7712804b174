#include "data/settings.h"

#include <algorithm>
#include <cctype>

#include "storage/query.h"

namespace data {

Result<std::optional<std::string>> get_setting(storage::Database& db, std::string_view key) {
  return storage::query_optional_text(db, "SELECT value FROM settings WHERE key = ?1", key);
}

Result<void> set_setting(storage::Database& db, std::string_view key, std::string_view value) {
  auto stmt = db.prepare(
      "INSERT INTO settings (key, value) VALUES (?1, ?2)\n"
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, key).bind(2, value);
  return stmt->run();
}

bool flag_unless_zero(const std::optional<std::string>& value, bool when_absent) {
  return value ? *value != "0" : when_absent;
}

bool word_flag(std::string_view value) {
  const auto lower_eq = [](std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) == y;
    });
  };
  return value == "1" || lower_eq(value, "true");
}

}  // namespace data
