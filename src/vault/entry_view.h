// What listing and host matching read of a stored entry, taken from its
// decrypted JSON text without copying: the texts a summary shows and the
// entry's addresses. Field values and notes are checked, never kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rpc/json_stream.h"
#include "vault/entry.h"

namespace vault {

// One text of an entry. Read from the stored JSON it is the bytes between the
// quotes: the text itself when they hold no escape, otherwise its escaped
// form, decoded on demand. Taken from a decoded entry it is that text. Points
// into storage it does not own.
class EntryText {
 public:
  EntryText() = default;
  // The inside of a JSON string the reader has checked: valid UTF-8, and
  // `escaped` when it holds a backslash.
  static EntryText from_json(std::string_view inside, bool escaped) {
    return EntryText(inside, escaped ? Form::kEscaped : Form::kPlain);
  }
  // A text as such, which may hold any byte.
  static EntryText from_value(std::string_view text) { return EntryText(text, Form::kValue); }

  // The text; decoded into `scratch` when it has escapes.
  std::string_view value(std::string& scratch) const;
  // Writes the text as a JSON string value; a text that is not valid UTF-8
  // fails the stream.
  void write(rpc::JsonStream& out) const;

 private:
  enum class Form : std::uint8_t { kPlain, kEscaped, kValue };
  EntryText(std::string_view text, Form form) : text_(text), form_(form) {}
  std::string_view text_;
  Form form_ = Form::kPlain;
};

struct EntryView {
  EntryText id;
  EntryText title;
  EntryText site_url;
  std::vector<EntryText> field_labels;  // one per field, in field order
  std::vector<EntryText> related_urls;
  EntryText updated_at;
};

// Reads `text` into `out` exactly when read_entry_fast would read it (the
// whole entry is checked), its texts pointing into `text`. The lists keep
// their capacity from call to call. Defined with the direct reader.
bool read_entry_view(std::string_view text, EntryView& out);

// The view of a decoded entry, its texts pointing into `entry`.
void view_entry(const VaultEntry& entry, EntryView& out);

// The view of a summary (related_urls empty), its texts pointing into
// `summary`.
void view_summary(const VaultEntrySummary& summary, EntryView& out);

// summarize_entry of the entry the view shows.
VaultEntrySummary summarize_view(const EntryView& view);

}  // namespace vault
