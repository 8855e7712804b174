#include "internal_pages/escape.h"

#include "base/html.h"
#include "rpc/json_writer.h"

namespace internal_pages {

std::string escape_html(std::string_view text) { return base::escape_html(text); }

std::string escape_script_json(std::string_view compact_json) {
  std::string out;
  out.reserve(compact_json.size() + compact_json.size() / 8);
  for (const char c : compact_json) {
    switch (c) {
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string script_json(const rpc::Json& value) {
  return escape_script_json(rpc::to_json_text(value));
}

std::string script_json(const Result<std::string>& written, JsonFallback fallback) {
  if (!written) return fallback == JsonFallback::kEmptyObject ? "{}" : "[]";
  return escape_script_json(*written);
}

}  // namespace internal_pages
