/*
 * Stores vault entries as encrypted rows and reads them back. A write encodes the entry, seals it
 * under the key and upserts it by id. Listings go through for_each_row, which prepares the
 * newest-first query, creates one Opener, decrypts each row into one reused buffer and wipes that
 * buffer before moving on. load_all_entries fully decodes every row, while visit_entries (and
 * load_all_summaries through it) uses ViewReader, which tries the direct view reader before the
 * full decoder. A row that fails to open or decode, or whose entry id differs from the row id, is
 * recorded as unreadable instead of ending the walk.
 */
#include "vault/entry_store.h"

#include <optional>
#include <utility>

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
constexpr std::string_view kNewestFirst =
    "SELECT id, nonce, ciphertext FROM vault_entries ORDER BY updated_at DESC";

// Decrypts one row with `opener` into `plaintext`; the caller wipes it.
Result<void> open_row(Opener& opener, std::string_view nonce, std::string_view ciphertext, std::string& plaintext) {
  // The nonce length is checked before the opener is used, so a malformed nonce gets its own
  // message rather than the generic decrypt failure.
  if (nonce.size() != kNonceSize) return fail(std::string(kBadNonce));
  OpenError why{};
  if (!opener.open(nonce, ciphertext, plaintext, &why)) return fail(std::string(kDecryptFailed));
  return {};
}

Result<VaultEntry> decode_payload(std::string_view plaintext) {
  auto entry = decode_entry_text(plaintext);
  // decode_entry_text's reason is kept after the prefix, giving "invalid vault payload json:
  // <reason>".
  if (!entry) return fail("invalid vault payload json: " + entry.error());
  return entry;
}

// Wipes what an entry holds in secret: its field values and notes.
void wipe_entry(VaultEntry& entry) {
  // Only field values and notes are wiped; ids, titles, labels and timestamps are left as they
  // are.
  for (VaultField& field : entry.fields) wipe(field.value);
  wipe(entry.notes);
}

// Walks the rows newest first, decrypting each with one cipher context into
// one buffer that is wiped after every row. `read(row_id, plaintext)` returns
// false for a row it cannot read (which is then listed as unreadable), or the
// caller's error, which ends the walk.
template <class F>
Result<void> for_each_row(storage::Database& db, const VaultKey& key, std::vector<std::string>* unreadable_ids,
                          F&& read) {
  auto stmt = db.prepare(kNewestFirst);
  if (!stmt) return fail(std::move(stmt).error());
  auto opener = Opener::create(key);
  if (!opener) return fail(std::move(opener).error());
  std::string plaintext;
  auto rows = stmt->rows();
  for (const storage::Statement& row : rows) {
    const std::string_view row_id = row.blob_view(0);
    // Starting at false means a row that fails to open is counted as unreadable without calling
    // `read`.
    Result<bool> readable = false;
    if (open_row(*opener, row.blob_view(1), row.blob_view(2), plaintext)) readable = read(row_id, plaintext);
    // The wipe comes before both returns below, so a row's plaintext is cleared even when `read`
    // hands back the caller's error.
    wipe(plaintext);
    // An error result ends the walk; a plain false only records the row id and moves on.
    if (!readable) return fail(std::move(readable).error());
    if (!*readable && unreadable_ids != nullptr) unreadable_ids->emplace_back(row_id);
  }
  return rows.status();
}

// Reads a decrypted row into a view: the direct reader, else the full decoder
// (which gives the same entry or fails). The decoded entry, if any, is wiped
// on the next read and when the reader goes.
class ViewReader {
 public:
  ViewReader() = default;
  ViewReader(const ViewReader&) = delete;
  ViewReader& operator=(const ViewReader&) = delete;
  ~ViewReader() { clear(); }

  // The view of `plaintext` when it is an entry stored under `row_id`.
  const EntryView* read(std::string_view row_id, std::string_view plaintext) {
    // The previous row's decoded entry is wiped first, since view_ may still point into it.
    clear();
    // view_ points into `plaintext` on success. On failure the full decoder's entry is held in
    // decoded_, so the view's texts stay valid until the next read or destruction.
    if (!read_entry_view(plaintext, view_)) {
      auto entry = decode_payload(plaintext);
      if (!entry) return nullptr;
      decoded_ = std::move(*entry);
      view_entry(*decoded_, view_);
    }
    // A view whose id differs from the row's id is refused, so a row holding another entry's
    // ciphertext counts as unreadable.
    if (view_.id.value(scratch_) != row_id) return nullptr;
    return &view_;
  }

 private:
  void clear() {
    if (!decoded_) return;
    wipe_entry(*decoded_);
    decoded_.reset();
  }

  EntryView view_;
  std::optional<VaultEntry> decoded_;
  std::string scratch_;
};

}  // namespace

Result<VaultEntry> upsert_entry(storage::Database& db, const VaultKey& key, VaultEntry entry) {
  const std::string now = base::now_rfc3339();
  // Only a blank id gets a fresh id and created_at; a given id keeps the caller's created_at.
  if (base::trim_unicode_whitespace(entry.id).empty()) {
    entry.id = base::new_uuid_v4();
    entry.created_at = now;
  }
  entry.updated_at = now;
  // This check runs after the id and timestamps are set but before anything is encoded or written.
  if (entry.fields.empty()) return fail("At least one login field is required");
  auto plaintext = encode_entry(entry);
  if (!plaintext) return fail("failed to encode vault payload: " + plaintext.error());
  auto sealed = seal(key, *plaintext);
  // The plaintext is wiped before the seal result is checked, so it is cleared whether sealing
  // succeeded or failed.
  wipe(*plaintext);
  if (!sealed) return fail("vault encrypt failed: " + sealed.error());
  // The update clause leaves created_at out, so an existing row keeps its original creation time.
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

Result<std::vector<VaultEntry>> load_all_entries(storage::Database& db, const VaultKey& key,
                                                 std::vector<std::string>* unreadable_ids) {
  std::vector<VaultEntry> entries;
  auto ok = for_each_row(db, key, unreadable_ids, [&](std::string_view row_id, std::string_view plaintext) {
    auto entry = decode_payload(plaintext);
    if (!entry) return Result<bool>(false);
    // The entry is wiped before being dropped, since it holds the secret values of another entry.
    if (entry->id != row_id) {
      wipe_entry(*entry);
      return Result<bool>(false);
    }
    entries.push_back(std::move(*entry));
    return Result<bool>(true);
  });
  if (!ok) return fail(std::move(ok).error());
  return entries;
}

Result<std::vector<VaultEntrySummary>> load_all_summaries(storage::Database& db, const VaultKey& key,
                                                          std::vector<std::string>* unreadable_ids) {
  std::vector<VaultEntrySummary> summaries;
  auto ok = visit_entries(
      db, key,
      [&](const EntryView& view) -> Result<void> {
        summaries.push_back(summarize_view(view));
        return {};
      },
      unreadable_ids);
  if (!ok) return fail(std::move(ok).error());
  return summaries;
}

Result<void> visit_entries(storage::Database& db, const VaultKey& key,
                           const std::function<Result<void>(const EntryView& view)>& each,
                           std::vector<std::string>* unreadable_ids) {
  // One reader serves the whole walk; its destructor wipes the last fully decoded entry.
  ViewReader reader;
  return for_each_row(db, key, unreadable_ids, [&](std::string_view row_id, std::string_view plaintext) {
    const EntryView* view = reader.read(row_id, plaintext);
    if (view == nullptr) return Result<bool>(false);
    // The callback's error is turned into an error Result<bool>, which for_each_row returns at
    // once.
    if (auto done = each(*view); !done) return Result<bool>(fail(std::move(done).error()));
    return Result<bool>(true);
  });
}

Result<VaultEntry> load_entry_by_id(storage::Database& db, const VaultKey& key, std::string_view id) {
  auto stmt = db.prepare("SELECT nonce, ciphertext FROM vault_entries WHERE id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, id);
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  // A query with no matching row yields the storage layer's no-rows error, not a decrypt error.
  if (!*row) return fail(storage::no_rows());
  auto entry = decrypt_entry(key, stmt->blob_view(0), stmt->blob_view(1));
  // A mismatched entry is wiped and reported with the same message as a failed decrypt.
  if (entry && entry->id != id) {
    wipe_entry(*entry);
    return fail(std::string(kDecryptFailed));
  }
  return entry;
}

Result<void> delete_entry_by_id(storage::Database& db, std::string_view id) {
  auto stmt = db.prepare("DELETE FROM vault_entries WHERE id = ?1");
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, id);
  if (auto ok = stmt->run(); !ok) return ok;
  // The delete itself succeeds when nothing matches, so a count of zero changed rows is what
  // signals a missing id.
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
  // Runs whether or not decoding succeeded, so the decrypted text never outlives this call.
  wipe(plaintext);
  return entry;
}

}  // namespace vault
