// Vault entries: one site login with named fields, notes and further site
// addresses; the summary lists show; their JSON forms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "rpc/json_fwd.h"
#include "rpc/json_reader.h"

namespace vault {

struct VaultField {
  std::string id;
  std::string label;  // may be empty
  std::string value;
  std::string kind;  // a FieldKind's text (vault/field_kind.h) or any other text, read as "text"

  bool operator==(const VaultField&) const = default;
};

struct VaultEntry {
  std::string id;  // blank means a new entry on save
  std::string title;
  std::string site_url;
  std::vector<VaultField> fields;
  std::string notes;
  std::vector<std::string> related_urls;
  std::string created_at;
  std::string updated_at;

  bool operator==(const VaultEntry&) const = default;
};

// What lists show: never a field value.
struct VaultEntrySummary {
  std::string id;
  std::string title;
  std::string site_url;
  std::size_t field_count = 0;
  std::vector<std::string> field_labels;  // in field order, empty labels included
  std::string updated_at;

  bool operator==(const VaultEntrySummary&) const = default;
};

// The kind of a field that names none: "text".
std::string default_field_kind();

// Decodes an entry from a JSON object (members not listed are ignored) or an
// array of the members in declared order. `kind`, `notes` and `related_urls`
// may be absent (or null). Errors: "missing field `x`", "duplicate field `x`"
// (only when `source` is given), "invalid type: <kind>, expected ...",
// "invalid length ...", followed by the position when `source` is given.
// Errors never quote a member's value: entries carry secrets.
Result<VaultEntry> decode_entry(const rpc::Value& value, const rpc::SourceMap* source = nullptr);

// Parses `text` as one JSON document and decodes it as above. Syntax errors
// have the reader's reason and position, without the text around them.
Result<VaultEntry> decode_entry_text(std::string_view text);

// The stored form of an entry: compact JSON with the members in declared
// order, `{"id":..,"title":..,"site_url":..,"fields":[{"id":..,"label":..,
// "value":..,"kind":..}],"notes":..,"related_urls":[..],"created_at":..,
// "updated_at":..}`. Fails with the writer's reason when a text is not UTF-8.
Result<std::string> encode_entry(const VaultEntry& entry);

VaultEntrySummary summarize_entry(const VaultEntry& entry);

// Entries and summaries as command results: members sorted by key.
rpc::Json to_json(const VaultEntry& entry);
rpc::Json to_json(VaultEntrySummary summary);

}  // namespace vault
