#include "vault/entry.h"

#include <array>

#include "rpc/json_writer.h"
#include "rpc/record.h"
#include "vault/entry_fast_reader.h"

namespace vault {
namespace {

using rpc::Value;

constexpr std::array<rpc::Field, 4> kFieldMembers{{
    {"id"},
    {"label"},
    {"value"},
    {"kind", false},
}};

constexpr std::array<rpc::Field, 8> kEntryMembers{{
    {"id"},
    {"title"},
    {"site_url"},
    {"fields"},
    {"notes", false},
    {"related_urls", false},
    {"created_at"},
    {"updated_at"},
}};

// The JSON kind of `v` without its content, for error texts.
std::string_view kind_of(const Value& v) {
  switch (v.type()) {
    case Value::value_t::null: return "null";
    case Value::value_t::boolean: return "boolean";
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned: return "integer";
    case Value::value_t::number_float: return "floating point";
    case Value::value_t::string: return "string";
    case Value::value_t::array: return "sequence";
    case Value::value_t::object: return "map";
    default: return "value";
  }
}

std::string invalid_type(const rpc::RecordReader& reader, const Value& v, std::string_view expected) {
  return reader.error("invalid type: " + std::string(kind_of(v)) + ", expected " + std::string(expected));
}

// Member i as text; absent or null optional members give `fallback`.
Result<std::string> text_member(const rpc::RecordReader& reader, std::size_t i, std::string_view fallback = {}) {
  const Value* v = reader.get(i);
  if (v == nullptr || v->is_null()) return std::string(fallback);
  if (!v->is_string()) return fail(invalid_type(reader, *v, "a string"));
  return v->get<std::string>();
}

Result<rpc::RecordReader> open_record(const Value& value, std::string_view name, std::span<const rpc::Field> members,
                                      const rpc::SourceMap* source) {
  if (!value.is_object() && !value.is_array()) {
    std::string e = "invalid type: " + std::string(kind_of(value)) + ", expected struct " + std::string(name);
    if (source) e += source->position(source->end_of(value));
    return fail(std::move(e));
  }
  return rpc::RecordReader::open(value, name, members, source);
}

// Decodes every element of the array member i with `one`.
template <class T, class F>
Result<std::vector<T>> list_member(const rpc::RecordReader& reader, std::size_t i, F&& one) {
  const Value* v = reader.get(i);
  if (v == nullptr || v->is_null()) return std::vector<T>();
  if (!v->is_array()) return fail(invalid_type(reader, *v, "a sequence"));
  std::vector<T> out;
  out.reserve(v->size());
  for (const Value& element : *v) {
    auto decoded = one(element);
    if (!decoded) return fail(std::move(decoded).error());
    out.push_back(std::move(*decoded));
  }
  return out;
}

Result<VaultField> decode_field(const Value& value, const rpc::SourceMap* source) {
  auto reader = open_record(value, "VaultField", kFieldMembers, source);
  if (!reader) return fail(std::move(reader).error());
  VaultField field;
  std::string* const targets[] = {&field.id, &field.label, &field.value};
  for (std::size_t i = 0; i < std::size(targets); ++i) {
    auto text = text_member(*reader, i);
    if (!text) return fail(std::move(text).error());
    *targets[i] = std::move(*text);
  }
  auto kind = text_member(*reader, 3, "text");
  if (!kind) return fail(std::move(kind).error());
  field.kind = std::move(*kind);
  return field;
}

void append_text(rpc::Json& object, const char* key, const std::string& value) { object[key] = value; }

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

std::string default_field_kind() { return "text"; }

Result<VaultEntry> decode_entry(const Value& value, const rpc::SourceMap* source) {
  auto reader = open_record(value, "VaultEntry", kEntryMembers, source);
  if (!reader) return fail(std::move(reader).error());
  VaultEntry entry;
  const std::pair<std::size_t, std::string*> texts[] = {
      {0, &entry.id},    {1, &entry.title},      {2, &entry.site_url},
      {4, &entry.notes}, {6, &entry.created_at}, {7, &entry.updated_at},
  };
  for (const auto& [i, target] : texts) {
    auto text = text_member(*reader, i);
    if (!text) return fail(std::move(text).error());
    *target = std::move(*text);
  }
  auto fields = list_member<VaultField>(*reader, 3, [&](const Value& v) { return decode_field(v, source); });
  if (!fields) return fail(std::move(fields).error());
  entry.fields = std::move(*fields);
  auto urls = list_member<std::string>(*reader, 5, [&](const Value& v) -> Result<std::string> {
    if (!v.is_string()) return fail(invalid_type(*reader, v, "a string"));
    return v.get<std::string>();
  });
  if (!urls) return fail(std::move(urls).error());
  entry.related_urls = std::move(*urls);
  return entry;
}

Result<VaultEntry> decode_entry_text(std::string_view text) {
  VaultEntry entry;
  if (read_entry_fast(text, entry)) return entry;
  auto doc = rpc::parse_document(text);
  if (!doc) return fail(redact_reader_error(std::move(doc).error()));
  return decode_entry(doc->value, &doc->source);
}

Result<std::string> encode_entry(const VaultEntry& entry) {
  rpc::Json fields = rpc::Json::array();
  for (const VaultField& f : entry.fields) {
    rpc::Json field = rpc::Json::object();
    append_text(field, "id", f.id);
    append_text(field, "label", f.label);
    append_text(field, "value", f.value);
    append_text(field, "kind", f.kind);
    fields.push_back(std::move(field));
  }
  rpc::Json json = rpc::Json::object();
  append_text(json, "id", entry.id);
  append_text(json, "title", entry.title);
  append_text(json, "site_url", entry.site_url);
  json["fields"] = std::move(fields);
  append_text(json, "notes", entry.notes);
  json["related_urls"] = entry.related_urls;
  append_text(json, "created_at", entry.created_at);
  append_text(json, "updated_at", entry.updated_at);
  std::string out;
  if (auto ok = rpc::append_json(out, json); !ok) return fail(std::move(ok).error());
  return out;
}

VaultEntrySummary summarize_entry(const VaultEntry& entry) {
  VaultEntrySummary summary{entry.id, entry.title, entry.site_url, entry.fields.size(), {}, entry.updated_at};
  summary.field_labels.reserve(entry.fields.size());
  for (const VaultField& f : entry.fields) summary.field_labels.push_back(f.label);
  return summary;
}

// Members are inserted in ascending key order, as every object the service
// returns is sorted by key.
rpc::Json to_json(const VaultEntry& entry) {
  rpc::Json fields = rpc::Json::array();
  for (const VaultField& f : entry.fields) {
    rpc::Json field = rpc::Json::object();
    append_text(field, "id", f.id);
    append_text(field, "kind", f.kind);
    append_text(field, "label", f.label);
    append_text(field, "value", f.value);
    fields.push_back(std::move(field));
  }
  rpc::Json json = rpc::Json::object();
  append_text(json, "created_at", entry.created_at);
  json["fields"] = std::move(fields);
  append_text(json, "id", entry.id);
  append_text(json, "notes", entry.notes);
  json["related_urls"] = entry.related_urls;
  append_text(json, "site_url", entry.site_url);
  append_text(json, "title", entry.title);
  append_text(json, "updated_at", entry.updated_at);
  return json;
}

rpc::Json to_json(VaultEntrySummary summary) {
  rpc::Json labels = rpc::Json::array();
  auto& label_array = labels.get_ref<rpc::Json::array_t&>();
  label_array.reserve(summary.field_labels.size());
  for (std::string& label : summary.field_labels) label_array.emplace_back(std::move(label));
  rpc::Json json = rpc::Json::object();
  // Lists hold many summaries: build each object in one allocation, in key
  // order, moving the texts.
  auto& members = json.get_ref<rpc::Json::object_t&>();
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
