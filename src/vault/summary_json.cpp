/*
 * Writes vault entry summaries as JSON text straight into an rpc::JsonStream, without building a
 * value tree first. write_summary fixes the member order, and the append_ functions wrap a
 * std::string in a fresh stream. write_summaries walks the stored entries through visit_entries,
 * writes one summary per entry and turns a failed stream into the caller's `not_utf8` error.
 */
#include "vault/summary_json.h"

#include <utility>
#include <vector>

#include "base/text.h"
#include "vault/entry_store.h"

namespace vault {

void write_summary(rpc::JsonStream& out, const EntryView& view) {
  out.object_begin();
  // Members go out in sorted key order so the text matches to_json(summary); field_count is taken
  // from the number of labels.
  out.attribute("field_count", view.field_labels.size());
  out.attribute_begin("field_labels");
  out.array_begin();
  for (const EntryText& label : view.field_labels) label.write(out);
  out.array_end();
  out.attribute_begin("id");
  view.id.write(out);
  out.attribute_begin("site_url");
  view.site_url.write(out);
  out.attribute_begin("title");
  view.title.write(out);
  out.attribute_begin("updated_at");
  view.updated_at.write(out);
  out.object_end();
}

bool append_summary_json(std::string& out, const VaultEntrySummary& summary) {
  EntryView view;
  view_summary(summary, view);
  rpc::JsonStream stream(out);
  write_summary(stream, view);
  // The stream reports false once any written text was not valid UTF-8.
  return stream.ok();
}

Result<void> write_summaries(rpc::JsonStream& out, storage::Database& db, const VaultKey& key,
                             std::string_view not_utf8, std::vector<std::string>* unreadable_ids) {
  return visit_entries(
      db, key,
      [&](const EntryView& view) -> Result<void> {
        write_summary(out, view);
        // A stream that failed on this entry is returned to visit_entries as the caller's
        // `not_utf8` message.
        if (!out.ok()) return fail(std::string(not_utf8));
        return {};
      },
      unreadable_ids);
}

Result<void> append_summaries_json(storage::Database& db, const VaultKey& key, std::string& out,
                                   std::string_view not_utf8, std::vector<std::string>* unreadable_ids) {
  rpc::JsonStream stream(out);
  return write_summaries(stream, db, key, not_utf8, unreadable_ids);
}

void write_id_list(rpc::JsonStream& out, const std::vector<std::string>& ids) {
  out.array_begin();
  // to_utf8_lossy replaces bad sequences, so a damaged id never fails the stream.
  for (const std::string& id : ids) out.value(base::to_utf8_lossy(id));
  out.array_end();
}

void append_id_list_json(std::string& out, const std::vector<std::string>& ids) {
  rpc::JsonStream stream(out);
  write_id_list(stream, ids);
}

}  // namespace vault
