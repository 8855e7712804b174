#include "vault/entry_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>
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
    "SELECT id, nonce, ciphertext, updated_at FROM vault_entries ORDER BY updated_at DESC";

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

// Calls `each(std::string_view plaintext) -> Result<void>` for every row,
// newest first; the first failure ends the walk.
template <class F>
Result<void> for_each_plaintext(storage::Database& db, const VaultKey& key, F&& each) {
  auto stmt = db.prepare(kNewestFirst);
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

// Decrypts, reads and shows rows to a visitor one at a time, reusing one
// cipher context and one plaintext buffer, which is wiped after every row.
class RowVisitor {
 public:
  RowVisitor(Opener opener, const std::function<Result<void>(const EntryView&)>& each)
      : opener_(std::move(opener)), each_(each) {}
  RowVisitor(const RowVisitor&) = delete;
  RowVisitor& operator=(const RowVisitor&) = delete;
  ~RowVisitor() { wipe(plaintext_); }

  Result<void> visit(std::string_view nonce, std::string_view ciphertext) {
    auto ok = open_row(opener_, nonce, ciphertext, plaintext_);
    if (ok) ok = read_view(plaintext_);
    if (ok) ok = each_(view_);
    wipe(plaintext_);
    if (decoded_) {
      for (VaultField& field : decoded_->fields) wipe(field.value);
      wipe(decoded_->notes);
      decoded_.reset();
    }
    if (ok) ++calls_;
    return ok;
  }

  std::size_t calls() const { return calls_; }

 private:
  // The direct reader, else the full decoder (which gives the same entry or
  // the error).
  Result<void> read_view(std::string_view plaintext) {
    if (read_entry_view(plaintext, view_)) return {};
    auto entry = decode_payload(plaintext);
    if (!entry) return fail(std::move(entry).error());
    decoded_ = std::move(*entry);
    view_entry(*decoded_, view_);
    return {};
  }

  Opener opener_;
  const std::function<Result<void>(const EntryView&)>& each_;
  std::string plaintext_;
  EntryView view_;
  std::optional<VaultEntry> decoded_;
  std::size_t calls_ = 0;
};

// The walk in storage order: the numbers of the calls newest first, or
// nothing when that order cannot stand for SQLite's (a failing row, a row
// whose updated_at is not text, two rows with the same updated_at).
std::optional<std::vector<std::size_t>> visit_in_storage_order(storage::Database& db, RowVisitor& visitor) {
  auto stmt = db.prepare("SELECT updated_at, nonce, ciphertext FROM vault_entries");
  if (!stmt) return std::nullopt;
  std::string stamps;  // every row's updated_at, one after another
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  std::vector<std::size_t> numbers;
  for (;;) {
    auto row = stmt->step();
    if (!row) return std::nullopt;
    if (!*row) break;
    if (sqlite3_column_type(stmt->get(), 0) != SQLITE_TEXT) return std::nullopt;
    const std::string_view stamp = stmt->blob_view(0);
    spans.emplace_back(stamps.size(), stamp.size());
    stamps.append(stamp);
    numbers.push_back(visitor.calls());
    if (!visitor.visit(stmt->blob_view(1), stmt->blob_view(2))) return std::nullopt;
  }
  // Compared as SQLite compares text (bytes, then length), newest first.
  const auto stamp_of = [&](std::size_t i) {
    return std::string_view(stamps).substr(spans[i].first, spans[i].second);
  };
  std::vector<std::size_t> order(spans.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto newer = [&](std::size_t a, std::size_t b) { return stamp_of(a) > stamp_of(b); };
  // Rows are mostly stored in the order they were saved: oldest first.
  std::reverse(order.begin(), order.end());
  if (!std::is_sorted(order.begin(), order.end(), newer)) std::sort(order.begin(), order.end(), newer);
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (stamp_of(order[i - 1]) == stamp_of(order[i])) return std::nullopt;
  }
  for (std::size_t& i : order) i = numbers[i];
  return order;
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
  std::vector<VaultEntrySummary> seen;
  auto order = visit_entries(db, key, [&](const EntryView& view) -> Result<void> {
    seen.push_back(summarize_view(view));
    return {};
  });
  if (!order) return fail(std::move(order).error());
  std::vector<VaultEntrySummary> summaries;
  summaries.reserve(order->size());
  for (const std::size_t i : *order) summaries.push_back(std::move(seen[i]));
  return summaries;
}

Result<std::vector<std::size_t>> visit_entries(storage::Database& db, const VaultKey& key,
                                               const std::function<Result<void>(const EntryView& view)>& each) {
  auto opener = Opener::create(key);
  if (!opener) return fail(std::move(opener).error());
  RowVisitor visitor(std::move(*opener), each);
  if (auto order = visit_in_storage_order(db, visitor)) return std::move(*order);
  auto stmt = db.prepare(kNewestFirst);
  if (!stmt) return fail(std::move(stmt).error());
  std::vector<std::size_t> order;
  for (;;) {
    auto row = stmt->step();
    if (!row) return fail(std::move(row).error());
    if (!*row) return order;
    order.push_back(visitor.calls());
    if (auto ok = visitor.visit(stmt->blob_view(1), stmt->blob_view(2)); !ok) return fail(std::move(ok).error());
  }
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
