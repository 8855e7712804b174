// Summaries written straight to JSON text, for listings of every entry that
// would otherwise be built as a tree and then written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "rpc/json_stream.h"
#include "storage/database.h"
#include "vault/entry.h"
#include "vault/entry_view.h"
#include "vault/vault_key.h"

namespace vault {

// Writes the summary of the entry `view` shows exactly as to_json(summary) is
// written: members sorted by key, {"field_count":N,"field_labels":[..],
// "id":..,"site_url":..,"title":..,"updated_at":..}. A text that is not valid
// UTF-8 fails the stream.
void write_summary(rpc::JsonStream& out, const EntryView& view);

// Appends `summary` as write_summary writes it. Returns false, leaving `out`
// unspecified, when a text is not valid UTF-8.
bool append_summary_json(std::string& out, const VaultEntrySummary& summary);

// Writes the summaries of load_all_summaries, as array elements, each as
// write_summary writes it, and appends the ids of the unreadable rows to
// `unreadable_ids` when given. Fails with the store's error, or with
// `not_utf8` when a text is not valid UTF-8 (which neither entry reader lets
// through).
Result<void> write_summaries(rpc::JsonStream& out, storage::Database& db, const VaultKey& key,
                             std::string_view not_utf8, std::vector<std::string>* unreadable_ids = nullptr);

// write_summaries into `out`, comma-separated (the inside of a JSON array).
Result<void> append_summaries_json(storage::Database& db, const VaultKey& key, std::string& out,
                                   std::string_view not_utf8, std::vector<std::string>* unreadable_ids = nullptr);

// Writes `ids` as a JSON array of strings; a text that is not valid UTF-8
// (an id the database holds damaged) has each bad sequence replaced by U+FFFD.
void write_id_list(rpc::JsonStream& out, const std::vector<std::string>& ids);

// write_id_list into `out`.
void append_id_list_json(std::string& out, const std::vector<std::string>& ids);

}  // namespace vault
