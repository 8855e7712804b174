/*
 * Builds EntryView from entries and summaries, with every text pointing into the source instead of
 * a copy, and turns a view back into a summary. Views built here hold only value-form texts, so
 * they stay usable only while that entry or summary is alive and unchanged.
 */
#include "vault/entry_view.h"

#include "vault/entry_fast_reader.h"
#include "vault/entry_members.h"

namespace vault {

std::string_view EntryText::value(std::string& scratch) const {
  // Plain and value texts come back as they are; only escaped text is decoded, into scratch, and
  // is valid until scratch is reused.
  if (form_ != Form::kEscaped) return text_;
  unescape_json_text(text_, scratch);
  return scratch;
}

void EntryText::write(rpc::JsonStream& out) const {
  if (form_ == Form::kPlain) {
    // Checked by the reader: no quotation mark, backslash or control
    // character, and UTF-8; the writer would copy it as it is.
    out.checked_string(text_);
    return;
  }
  std::string scratch;
  out.value(value(scratch));
}

void view_entry(const VaultEntry& entry, EntryView& out) {
  // Members come from the shared member table; labels are added separately because they sit inside
  // fields.
  for (const members::EntryMember& m : members::kEntry) {
    if (m.view_text != nullptr) out.*m.view_text = EntryText::from_value(entry.*m.text);
    if (m.view_list != nullptr) {
      (out.*m.view_list).clear();
      for (const std::string& text : entry.*m.list) (out.*m.view_list).push_back(EntryText::from_value(text));
    }
  }
  out.field_labels.clear();
  for (const VaultField& field : entry.fields) out.field_labels.push_back(EntryText::from_value(field.label));
}

void view_summary(const VaultEntrySummary& summary, EntryView& out) {
  out.id = EntryText::from_value(summary.id);
  out.title = EntryText::from_value(summary.title);
  out.site_url = EntryText::from_value(summary.site_url);
  out.updated_at = EntryText::from_value(summary.updated_at);
  out.related_urls.clear();
  out.field_labels.clear();
  for (const std::string& label : summary.field_labels) out.field_labels.push_back(EntryText::from_value(label));
}

VaultEntrySummary summarize_view(const EntryView& view) {
  std::string scratch;
  // One scratch string serves every text, which works because each value is copied out before the
  // next decode overwrites it.
  auto text = [&](const EntryText& t) { return std::string(t.value(scratch)); };
  VaultEntrySummary summary{text(view.id), text(view.title), text(view.site_url), view.field_labels.size(), {},
                            text(view.updated_at)};
  summary.field_labels.reserve(view.field_labels.size());
  for (const EntryText& label : view.field_labels) summary.field_labels.push_back(text(label));
  return summary;
}

}  // namespace vault
