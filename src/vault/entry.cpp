/*
 * Converts vault entries between JSON and structs, driven by the member tables of
 * vault/entry_members.h; each row gives a member's name, its type and a pointer to the struct
 * member it fills. Decoding goes through rpc::RecordReader, opened with record descriptions built
 * from those tables. decode_entry_text first tries read_entry_fast and falls back to a full parse
 * whose syntax errors are redacted. encode_entry and to_json share entry_json and differ only in
 * member order: declared order for storage, sorted by name for command results. Summaries copy
 * everything except field values.
 */
#include "vault/entry.h"

#include <array>
#include <span>

#include "rpc/json.h"
#include "rpc/json_writer.h"
#include "rpc/record.h"
#include "vault/entry_fast_reader.h"
#include "vault/entry_members.h"
#include "vault/field_kind.h"

namespace vault {
namespace {

using rpc::Value;

constexpr auto kFieldRecord = members::record_fields(members::kField);
constexpr auto kEntryRecord = members::record_fields(members::kEntry);

Result<VaultField> decode_field(const Value& value, const rpc::SourceMap* source) {
  auto reader = rpc::RecordReader::open(value, "VaultField", kFieldRecord, source);
  if (!reader) return fail(std::move(reader).error());
  VaultField field;
  // Every field member is read as a string; an absent one takes its row's when_absent text. The
  // first error stops decoding.
  for (std::size_t i = 0; i < members::kField.size(); ++i) {
    auto text = reader->string_or(i, std::string(members::kField[i].when_absent));
    if (!text) return fail(std::move(text).error());
    field.*members::kField[i].text = std::move(*text);
  }
  return field;
}

// Dispatches on the row's type and writes through the matching member pointer. An absent text
// member is read with an empty default.
Result<void> decode_member(const rpc::RecordReader& reader, std::size_t i, const members::EntryMember& m,
                           VaultEntry& entry, const rpc::SourceMap* source) {
  switch (m.type) {
    case members::Type::kText: {
      auto text = reader.string_or(i, {});
      if (!text) return fail(std::move(text).error());
      entry.*m.text = std::move(*text);
      return {};
    }
    case members::Type::kFields: {
      // Each element is decoded as a field with the same source map, so errors inside nested
      // fields can carry positions too.
      auto fields = reader.list<VaultField>(i, [&](const Value& v) { return decode_field(v, source); });
      if (!fields) return fail(std::move(fields).error());
      entry.*m.fields = std::move(*fields);
      return {};
    }
    case members::Type::kTextList: {
      auto list = reader.list<std::string>(i, [&](const Value& v) -> Result<std::string> {
        // A non-string element is reported through the reader's invalid_type error, with "a
        // string" as the expected kind.
        if (!v.is_string()) return fail(reader.invalid_type(v, "a string"));
        return v.get<std::string>();
      });
      if (!list) return fail(std::move(list).error());
      entry.*m.list = std::move(*list);
      return {};
    }
  }
  // Reached only for a type outside the three handled above, and then the member is left as it
  // was.
  return {};
}

// A field as a JSON object, its members in the given order.
rpc::Json field_json(const VaultField& field, std::span<const std::size_t> order) {
  rpc::Json json = rpc::Json::object();
  // `order` holds indices into kField. With the field names listed in entry.h, the declared order
  // id, label, value, kind becomes id, kind, label, value when sorted.
  for (const std::size_t i : order) json[std::string(members::kField[i].name)] = field.*members::kField[i].text;
  return json;
}

// An entry as a JSON object, its members and its fields' members in the
// given orders.
rpc::Json entry_json(const VaultEntry& entry, std::span<const std::size_t> order,
                     std::span<const std::size_t> field_order) {
  rpc::Json json = rpc::Json::object();
  for (const std::size_t i : order) {
    const members::EntryMember& m = members::kEntry[i];
    rpc::Json& member = json[std::string(m.name)];
    switch (m.type) {
      case members::Type::kText:
        member = entry.*m.text;
        break;
      case members::Type::kFields:
        member = rpc::Json::array();
        for (const VaultField& f : entry.*m.fields) member.push_back(field_json(f, field_order));
        break;
      case members::Type::kTextList:
        member = entry.*m.list;
        break;
    }
  }
  return json;
}

// Yields 0..N-1 (N = 4 gives {0, 1, 2, 3}), so entry_json walks the tables in their declared
// order.
template <std::size_t N>
constexpr std::array<std::size_t, N> declared_order() {
  std::array<std::size_t, N> order{};
  for (std::size_t i = 0; i < N; ++i) order[i] = i;
  return order;
}

constexpr auto kEntryDeclared = declared_order<members::kEntry.size()>();
constexpr auto kFieldDeclared = declared_order<members::kField.size()>();
constexpr auto kEntrySorted = members::sorted_by_name(members::kEntry);
constexpr auto kFieldSorted = members::sorted_by_name(members::kField);

// The reader's syntax errors may carry "; last read: '<text>'" (and an
// "; expected ..." after it) before the position; that text may be part of a
// secret, so everything from there to the position is left out.
std::string redact_reader_error(std::string error) {
  const auto from = error.find("; last read: '");
  if (from == std::string::npos) return error;
  const auto position = error.rfind(" at line ");
  const auto to = position == std::string::npos || position < from ? error.size() : position;
  error.erase(from, to - from);
  return error;
}

}  // namespace

std::string default_field_kind() { return std::string(field_kind_text(FieldKind::kText)); }

Result<VaultEntry> decode_entry(const Value& value, const rpc::SourceMap* source) {
  auto reader = rpc::RecordReader::open(value, "VaultEntry", kEntryRecord, source);
  if (!reader) return fail(std::move(reader).error());
  VaultEntry entry;
  // The text members first, then the fields, then the lists: an entry with
  // several wrong members reports the first in that order.
  for (const members::Type type : {members::Type::kText, members::Type::kFields, members::Type::kTextList}) {
    for (std::size_t i = 0; i < members::kEntry.size(); ++i) {
      const members::EntryMember& m = members::kEntry[i];
      if (m.type != type) continue;
      // The first failing member ends decoding, and the partly filled entry is dropped.
      if (auto ok = decode_member(*reader, i, m, entry, source); !ok) return fail(std::move(ok).error());
    }
  }
  return entry;
}

Result<VaultEntry> decode_entry_text(std::string_view text) {
  VaultEntry entry;
  // When the fast reader declines, `entry` is not used again, because decode_entry builds its own;
  // anything the fast reader wrote is dropped.
  if (read_entry_fast(text, entry)) return entry;
  auto doc = rpc::parse_document(text);
  // Only the parse errors pass through redaction; decode errors come from decode_entry as they
  // are.
  if (!doc) return fail(redact_reader_error(std::move(doc).error()));
  return decode_entry(doc->value, &doc->source);
}

Result<std::string> encode_entry(const VaultEntry& entry) {
  const rpc::Json json = entry_json(entry, kEntryDeclared, kFieldDeclared);
  std::string out;
  // A failure from the writer, such as text that is not UTF-8, is passed on and no partial output
  // is returned.
  if (auto ok = rpc::append_json(out, json); !ok) return fail(std::move(ok).error());
  return out;
}

VaultEntrySummary summarize_entry(const VaultEntry& entry) {
  // The count and labels come from `fields`, while field values are never copied into the summary.
  VaultEntrySummary summary{entry.id, entry.title, entry.site_url, entry.fields.size(), {}, entry.updated_at};
  summary.field_labels.reserve(entry.fields.size());
  for (const VaultField& f : entry.fields) summary.field_labels.push_back(f.label);
  return summary;
}

// Members are inserted in ascending key order, as every object the service
// returns is sorted by key.
rpc::Json to_json(const VaultEntry& entry) { return entry_json(entry, kEntrySorted, kFieldSorted); }

rpc::Json to_json(VaultEntrySummary summary) {
  rpc::Json labels = rpc::Json::array();
  // The summary is taken by value, so its texts can be moved out; callers that pass it with
  // std::move avoid copying labels.
  auto& label_array = labels.get_ref<rpc::Json::array_t&>();
  label_array.reserve(summary.field_labels.size());
  for (std::string& label : summary.field_labels) label_array.emplace_back(std::move(label));
  rpc::Json json = rpc::Json::object();
  // Lists hold many summaries: build each object in one allocation, in key
  // order, moving the texts.
  auto& members = json.get_ref<rpc::Json::object_t&>();
  // The six members are emplaced straight into the object's storage in ascending key order. Adding
  // a member means raising this count and keeping that order by hand.
  members.reserve(6);
  members.emplace_back("field_count", summary.field_count);
  members.emplace_back("field_labels", std::move(labels));
  members.emplace_back("id", std::move(summary.id));
  members.emplace_back("site_url", std::move(summary.site_url));
  members.emplace_back("title", std::move(summary.title));
  members.emplace_back("updated_at", std::move(summary.updated_at));
  return json;
}

}  // namespace vault
