/*
 * Reads and writes key-value settings and interprets flag texts. The typed readers fetch the raw
 * row through get_setting and then apply either the setting's rule or its missing-row value, so an
 * absent key and a stored value are handled separately.
 */
#include "data/settings.h"

#include "base/text.h"
#include "storage/query.h"

namespace data {

Result<std::optional<std::string>> get_setting(storage::Database& db, std::string_view key) {
  return storage::query_optional_text(db, kSelectSettingSql, key);
}

Result<void> set_setting(storage::Database& db, std::string_view key, std::string_view value) {
  auto stmt = db.prepare(
      "INSERT INTO settings (key, value) VALUES (?1, ?2)\n"
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, key).bind(2, value);
  return stmt->run();
}

bool flag_is_on(FlagRule rule, std::string_view text) {
  switch (rule) {
    // Under this rule "", "false" and "2" all read as on; "TRUE" reads as on only under
    // kOneOrTrue.
    case FlagRule::kOffOnlyForZero:
      return text != "0";
    case FlagRule::kOnlyOne:
      return text == "1";
    case FlagRule::kOneOrTrue:
      return text == "1" || base::ascii_iequals(text, "true");
  }
  // Reached only for a value outside the three enumerators, which then reads as off.
  return false;
}

bool read_flag(const FlagSetting& setting, const std::optional<std::string>& stored) {
  // A missing row uses when_absent without consulting the rule, while a stored empty text goes
  // through the rule, so under kOffOnlyForZero it reads as on.
  return stored ? flag_is_on(setting.rule, *stored) : setting.when_absent;
}

Result<bool> get_flag(storage::Database& db, const FlagSetting& setting) {
  auto stored = get_setting(db, setting.key);
  if (!stored) return fail(std::move(stored).error());
  return read_flag(setting, *stored);
}

Result<std::string> get_text(storage::Database& db, const TextSetting& setting) {
  auto stored = get_setting(db, setting.key);
  if (!stored) return fail(std::move(stored).error());
  // A stored empty text is returned as it is; only a missing row falls back to when_absent.
  return stored->value_or(std::string(setting.when_absent));
}

Result<void> set_flag(storage::Database& db, const FlagSetting& setting, bool on) {
  // "1" reads as on and "0" as off under each of the three rules, so a written flag reads back
  // unchanged.
  return set_setting(db, setting.key, flag_text(on));
}

}  // namespace data
