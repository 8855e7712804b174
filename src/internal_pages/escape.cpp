/*
 * Escapes stored values for HTML text and for inline script JSON. script_json applies
 * escape_script_json to written JSON; append_answered_script_string gets the same result plus
 * JSON-string and answer-string escaping in one pass through the kAnsweredEscapes table.
 */
#include "internal_pages/escape.h"

#include <array>

#include "base/html.h"
#include "base/text.h"
#include "rpc/json.h"
#include "rpc/json_writer.h"

namespace internal_pages {
namespace {

// For each ASCII byte of a stored text: what it becomes after the three
// escapings of append_answered_script_string. Empty: copied as it is.
constexpr std::array<std::string_view, 128> kAnsweredEscapes = [] {
  // Value-initialised, so every byte without an entry, letters and byte 0x7F among them, maps to
  // an empty view and is copied unchanged.
  std::array<std::string_view, 128> table{};
  constexpr std::array<std::string_view, 32> kControl{
      R"(\\u0000)", R"(\\u0001)", R"(\\u0002)", R"(\\u0003)", R"(\\u0004)", R"(\\u0005)", R"(\\u0006)",
      R"(\\u0007)", R"(\\b)",     R"(\\t)",     R"(\\n)",     R"(\\u000b)", R"(\\f)",     R"(\\r)",
      R"(\\u000e)", R"(\\u000f)", R"(\\u0010)", R"(\\u0011)", R"(\\u0012)", R"(\\u0013)", R"(\\u0014)",
      R"(\\u0015)", R"(\\u0016)", R"(\\u0017)", R"(\\u0018)", R"(\\u0019)", R"(\\u001a)", R"(\\u001b)",
      R"(\\u001c)", R"(\\u001d)", R"(\\u001e)", R"(\\u001f)"};
  for (std::size_t c = 0; c < kControl.size(); ++c) table[c] = kControl[c];
  // A `"` becomes `\"` in the JSON string, is left alone by escape_script_json, and the answer
  // escapes both of its characters, giving `\\\"`.
  table['"'] = R"(\\\")";
  table['\\'] = R"(\\\\)";
  table['<'] = R"(\\u003c)";
  table['>'] = R"(\\u003e)";
  table['&'] = R"(\\u0026)";
  return table;
}();

}  // namespace

std::string escape_html(std::string_view text) { return base::escape_html(text); }

std::string escape_script_json(std::string_view compact_json) {
  std::string out;
  // Each escaped byte grows by five, so 80 input bytes reserve 90, room for two escapes before
  // reallocating.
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

void append_answered_script_string(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out += R"(\")";
  bool checked_utf8 = false;
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      if (checked_utf8) continue;
      checked_utf8 = true;
      // Every byte before `i` is ASCII, so the suffix's validity decides the whole text's; once it
      // passes, later high bytes stay inside the copied run.
      if (base::is_valid_utf8(text.substr(i))) continue;
      // Rare: the JSON writer replaces the invalid bytes, and the general
      // path escapes its text.
      out.resize(start);
      std::string answered;
      rpc::append_json_string(answered, escape_script_json(rpc::to_json_text(rpc::Json(text))));
      // append_json_string wraps the result in its own quotes; slicing them off leaves the same
      // `\"`-delimited text the fast path writes.
      out.append(answered, 1, answered.size() - 2);
      return;
    }
    const std::string_view escape = kAnsweredEscapes[c];
    if (escape.empty()) continue;
    out.append(text.data() + run, i - run);
    out += escape;
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
  out += R"(\")";
}

std::string script_json(const Result<std::string>& written, JsonFallback fallback) {
  if (!written) return fallback == JsonFallback::kEmptyObject ? "{}" : "[]";
  return escape_script_json(*written);
}

}  // namespace internal_pages
