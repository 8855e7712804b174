#include "rpc/request.h"

#include <array>

#include "rpc/json_reader.h"
#include "rpc/json_writer.h"
#include "rpc/record.h"

namespace rpc {

Result<Request> parse_request(std::string_view line) {
  auto doc = parse_document(line);
  if (!doc) return fail(std::move(doc).error());
  static constexpr std::array<Field, 3> kFields{{{"id"}, {"cmd"}, {"args", false}}};
  auto record = RecordReader::open(doc->value, "Request", kFields, &doc->source);
  if (!record) return fail(std::move(record).error());
  auto id = record->u64(0);
  if (!id) return fail(std::move(id).error());
  auto cmd = record->string(1);
  if (!cmd) return fail(std::move(cmd).error());
  Request request{*id, std::move(*cmd), Value()};
  if (record->get(2) != nullptr) {
    request.args = std::move(doc->value.is_array() ? doc->value[2] : doc->value["args"]);
  }
  return request;
}

Result<std::string> response_line(std::uint64_t id, const Result<Json>& result) {
  std::string out;
  out.reserve(128);
  out += "{\"id\":";
  out += std::to_string(id);
  if (result) {
    out += ",\"ok\":";
    if (auto ok = append_json(out, *result); !ok) return fail(std::move(ok).error());
  } else {
    out += ",\"err\":";
    if (auto ok = append_json(out, Json(result.error())); !ok) return fail(std::move(ok).error());
  }
  out += '}';
  return out;
}

Json written_json(std::string_view text) {
  return Json::binary(Json::binary_t::container_type(text.begin(), text.end()), kWrittenJsonSubtype);
}

const Json::binary_t* written_json_text(const Json& value) {
  if (!value.is_binary()) return nullptr;
  const Json::binary_t& bytes = value.get_binary();
  return bytes.has_subtype() && bytes.subtype() == kWrittenJsonSubtype ? &bytes : nullptr;
}

Json event(std::string_view name, Json payload) {
  Json e = Json::object();
  e["event"] = name;
  e["payload"] = std::move(payload);
  return e;
}

}  // namespace rpc
