#include "vault/entry_store.h"

#include "base/text.h"
#include "storage/query.h"
#include "base/time.h"
#include "base/uuid.h"
#include "vault/cipher.h"
#include "vault/entry_fast_reader.h"

namespace vault {
namespace {

constexpr std::string_view kBadNonce = "invalid vault nonce";
constexpr std::string_view kDecryptFailed = "vault decrypt failed — wrong password or corrupted data";

// Decrypts one row with `opener` into `plaintext`; the caller wipes it.
Result<void> open_row(Opener& opener, std::string_view nonce, std::string_view ciphertext, std::string& plaintext) {
  if (nonce.size() != kNonceSize) return fail(std::string(kBadNonce));
  OpenError why{};
  if (!opener.open(nonce, ciphertext, plaintext, &why)) return fail(std::string(kDecryptFailed));
  return {};
}

Result<VaultEntry> decode_payload(std::string_view plaintext) {
  auto entry = decode_entry_text(plaintext);
  if (!entry) return fail("invalid vault payload json: " + entry.error());
  return entry;
}

// Summaries need no field values: the direct reader checks the whole entry
// but keeps only what the summary shows.
Result<void> read_summary(std::string_view plaintext, VaultEntrySummary& out) {
  if (read_summary_fast(plaintext, out)) return {};
  auto entry = decode_payload(plaintext);
  if (!entry) return fail(std::move(entry).error());
  out = summarize_entry(*entry);
  return {};
}

// Calls `each(std::string_view plaintext) -> Result<void>` for every row,
// newest first; the first failure ends the walk.
template <class F>
Result<void> for_each_plaintext(storage::Database& db, const VaultKey& key, F&& each) {
  auto stmt = db.prepare("SELECT id, nonce, ciphertext, updated_at FROM vault_entries ORDER BY updated_at DESC");
  if (!stmt) return fail(std::move(stmt).error());
  auto opener = Opener::create(key);
  if (!opener) return fail(std::move(opener).error());
  std::string plaintext;
  for (;;) {
    auto row = stmt->step();
    if (!row) return fail(std::move(row).error());
    if (!*row) return {};
    auto ok = open_row(*opener, stmt->blob_view(1), stmt->blob_view(2), plaintext);
    if (ok) ok = each(std::string_view(plaintext));
    wipe(plaintext);
    if (!ok) return ok;
  }
}

}  // namespace

Result<VaultEntry> upsert_entry(storage::Database& db, const VaultKey& key, VaultEntry entry) {
  const std::string now = base::now_rfc3339();
  if (base::trim_unicode_whitespace(entry.id).empty()) {
    entry.id = base::new_uuid_v4();
    entry.created_at = now;
  }
  entry.updated_at = now;
  if (entry.fields.empty()) return fail("At least one login field is required");
  auto plaintext = encode_entry(entry);
  if (!plaintext) return fail("failed to encode vault payload: " + plaintext.error());
  auto sealed = seal(key, *plaintext);
  wipe(*plaintext);
  if (!sealed) return fail("vault encrypt failed: " + sealed.error());
  auto stmt = db.prepare(
      "INSERT INTO vault_entries (id, nonce, ciphertext, created_at, updated_at)\n"
      "VALUES (?1, ?2, ?3, ?4, ?5)\n"
      "ON CONFLICT(id) DO UPDATE SET\n"
      "nonce = excluded.nonce,\n"
      "ciphertext = excluded.ciphertext,\n"
      "updated_at = excluded.updated_at");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(entry.id))
      .bind_blob(2, sealed->nonce)
      .bind_blob(3, sealed->ciphertext)
      .bind(4, std::string_view(entry.created_at))
      .bind(5, std::string_view(entry.updated_at));
  if (auto ok = stmt->run(); !ok) return fail(std::move(ok).error());
  return entry;
}

Result<std::vector<VaultEntry>> load_all_entries(storage::Database& db, const VaultKey& key) {
  std::vector<VaultEntry> entries;
  auto ok = for_each_plaintext(db, key, [&](std::string_view plaintext) -> Result<void> {
    auto entry = decode_payload(plaintext);
    if (!entry) return fail(std::move(entry).error());
    entries.push_back(std::move(*entry));
    return {};
  });
  if (!ok) return fail(std::move(ok).error());
  return entries;
}

Result<std::vector<VaultEntrySummary>> load_all_summaries(storage::Database& db, const VaultKey& key) {
  std::vector<VaultEntrySummary> summaries;
  auto ok = for_each_plaintext(db, key, [&](std::string_view plaintext) {
    return read_summary(plaintext, summaries.emplace_back());
  });
  if (!ok) return fail(std::move(ok).error());
  return summaries;
}

Result<void> for_each_summary(storage::Database& db, const VaultKey& key,
                              const std::function<Result<void>(const VaultEntrySummary& summary)>& each) {
  VaultEntrySummary summary;
  return for_each_plaintext(db, key, [&](std::string_view plaintext) -> Result<void> {
    if (auto ok = read_summary(plaintext, summary); !ok) return ok;
    return each(summary);
  });
}

Result<VaultEntry> load_entry_by_id(storage::Database& db, const VaultKey& key, std::string_view id) {
  auto stmt = db.prepare("SELECT nonce, ciphertext FROM vault_entries WHERE id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, id);
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return fail(std::string(storage::kNoRows));
  return decrypt_entry(key, stmt->blob_view(0), stmt->blob_view(1));
}

Result<void> delete_entry_by_id(storage::Database& db, std::string_view id) {
  auto stmt = db.prepare("DELETE FROM vault_entries WHERE id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, id);
  if (auto ok = stmt->run(); !ok) return ok;
  if (db.changes() == 0) return fail("vault entry not found");
  return {};
}

Result<VaultEntry> decrypt_entry(const VaultKey& key, std::string_view nonce, std::string_view ciphertext) {
  if (nonce.size() != kNonceSize) return fail(std::string(kBadNonce));
  auto opener = Opener::create(key);
  if (!opener) return fail(std::move(opener).error());
  std::string plaintext;
  auto ok = open_row(*opener, nonce, ciphertext, plaintext);
  if (!ok) return fail(std::move(ok).error());
  auto entry = decode_payload(plaintext);
  wipe(plaintext);
  return entry;
}

}  // namespace vault
