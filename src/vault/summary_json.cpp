#include "vault/summary_json.h"

#include "rpc/json_writer.h"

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

}  // namespace vault
