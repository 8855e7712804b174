#include "vault/summary_json.h"

#include <utility>
#include <vector>

#include "rpc/json_writer.h"
#include "vault/entry_store.h"
#include "vault/entry_view.h"

namespace vault {

bool append_summary_json(std::string& out, const VaultEntrySummary& summary) {
  out += "{\"field_count\":";
  out += std::to_string(summary.field_count);
  out += ",\"field_labels\":[";
  for (std::size_t i = 0; i < summary.field_labels.size(); ++i) {
    if (i != 0) out += ',';
    if (!rpc::append_json_string(out, summary.field_labels[i])) return false;
  }
  out += "],\"id\":";
  if (!rpc::append_json_string(out, summary.id)) return false;
  out += ",\"site_url\":";
  if (!rpc::append_json_string(out, summary.site_url)) return false;
  out += ",\"title\":";
  if (!rpc::append_json_string(out, summary.title)) return false;
  out += ",\"updated_at\":";
  if (!rpc::append_json_string(out, summary.updated_at)) return false;
  out += '}';
  return true;
}

// Each summary is written as its row is read, into one buffer in storage
// order, and the pieces are then copied out newest first.
Result<void> append_summaries_json(storage::Database& db, const VaultKey& key, std::string& out,
                                   std::string_view not_utf8) {
  std::string written;
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  auto order = visit_entries(db, key, [&](const EntryView& view) -> Result<void> {
    const std::size_t from = written.size();
    if (!append_summary_json(written, view)) return fail(std::string(not_utf8));
    pieces.emplace_back(from, written.size() - from);
    return {};
  });
  if (!order) return fail(std::move(order).error());
  out.reserve(out.size() + written.size() + order->size());
  for (std::size_t i = 0; i < order->size(); ++i) {
    if (i != 0) out += ',';
    const auto [from, size] = pieces[(*order)[i]];
    out.append(written, from, size);
  }
  return {};
}

}  // namespace vault
