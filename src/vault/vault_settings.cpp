/*
 * Reads and writes single text values in the vault_settings table by key.
 */
#include "vault/vault_settings.h"

#include "storage/query.h"

namespace vault {

Result<std::optional<std::string>> read_vault_setting(storage::Database& db, std::string_view key) {
  return storage::query_optional_text(db, "SELECT value FROM vault_settings WHERE key = ?1", key);
}

Result<void> write_vault_setting(storage::Database& db, std::string_view key, std::string_view value) {
  // An upsert: an existing key keeps its row and gets the new value, so a key never appears twice.
  auto stmt = db.prepare(
      "INSERT INTO vault_settings (key, value) VALUES (?1, ?2)\n"
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, key).bind(2, value);
  return stmt->run();
}

}  // namespace vault
