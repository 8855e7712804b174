#include "rpc/request.h"

#include <array>
#include <utility>

#include "rpc/json.h"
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

Result<std::string> response_line(std::uint64_t id, Result<Reply> result) {
  std::string head = "{\"id\":" + std::to_string(id) + (result ? ",\"ok\":" : ",\"err\":");
  if (result) {
    // Text written ahead (the largest answers) becomes the line itself: the
    // envelope is put around it in place instead of copying it once more.
    if (result->is_written()) {
      std::string line = std::move(result->text());
      line.insert(0, head);
      line += '}';
      return line;
    }
  }
  // Text read from storage may not be UTF-8 (another program wrote it, or
  // the file is damaged); it is written with U+FFFD in place of each bad
  // sequence, as the pages show it, so that every request gets its answer.
  std::string out = std::move(head);
  out += to_json_text(result ? result->value() : Json(result.error()));
  out += '}';
  return out;
}

Json event(std::string_view name, Json payload) {
  Json e = Json::object();
  e["event"] = name;
  e["payload"] = std::move(payload);
  return e;
}

}  // namespace rpc
