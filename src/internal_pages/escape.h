// Escaping of values that page builders write into markup and into inline
// scripts.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "rpc/json_fwd.h"

namespace internal_pages {

// `text` made safe as element text and inside a double-quoted attribute:
// `&` becomes `&amp;` (first, so no entity is escaped twice), then `<`
// `&lt;`, `>` `&gt;`, `"` `&quot;` and `'` `&#39;`. For every stored or
// user-supplied value; fixed texts of the service are written as they are.
std::string escape_html(std::string_view text);

// Compact JSON text made safe inside a <script> element: `<` becomes
// `\u003c`, then `>` `\u003e`, then `&` `\u0026`; nothing else changes. The
// result is still the same JSON (and JavaScript) value, and can hold neither
// `</script>` nor an HTML entity.
std::string escape_script_json(std::string_view compact_json);

// What a page gets in place of its data when the data cannot be written.
enum class JsonFallback {
  kEmptyObject,  // "{}", for pages whose data is an object
  kEmptyArray,   // "[]", for pages whose data is a list of rows
};

// `value` as compact JSON for a script literal or a data element, escaped
// with escape_script_json. Objects keep their member order: page data objects
// are built sorted by key, row records in their declared order.
std::string script_json(const rpc::Json& value);

// The same for JSON that is already written, or the error writing it failed
// with; the fallback's text in that case, so the page still renders.
std::string script_json(const Result<std::string>& written, JsonFallback fallback);

// Appends `text` as a page writes it into its script data, as that data
// stands inside the JSON string of a render answer: the text as a JSON
// string (invalid UTF-8 written as U+FFFD), escaped with escape_script_json,
// then escaped as part of the answer's string, all in one pass. The quotes
// around it become `\"`; a `"` in `text` becomes `\\\"`, a `<` `\\u003c`, a
// line feed `\\n`.
void append_answered_script_string(std::string& out, std::string_view text);

}  // namespace internal_pages
