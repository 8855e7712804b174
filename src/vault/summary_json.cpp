#include "vault/summary_json.h"

#include <utility>
#include <vector>

#include "base/text.h"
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

Result<void> append_summaries_json(storage::Database& db, const VaultKey& key, std::string& out,
                                   std::string_view not_utf8, std::vector<std::string>* unreadable_ids) {
  bool first = true;
  auto order = visit_entries(
      db, key,
      [&](const EntryView& view) -> Result<void> {
        if (!first) out += ',';
        first = false;
        if (!append_summary_json(out, view)) return fail(std::string(not_utf8));
        return {};
      },
      unreadable_ids);
  if (!order) return fail(std::move(order).error());
  return {};
}

void append_id_list_json(std::string& out, const std::vector<std::string>& ids) {
  out += '[';
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i != 0) out += ',';
    rpc::append_json_string(out, base::to_utf8_lossy(ids[i]));  // valid UTF-8 by construction
  }
  out += ']';
}

}  // namespace vault
