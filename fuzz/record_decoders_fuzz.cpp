// The typed-record decoders: vault entries (the fast reader of stored
// entries against the full decoder), lists of ids, and the stored form's
// round trip. Errors must depend on the shape of the input only, never on
// the texts and numbers in it, which may be secrets.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "masked.h"
#include "rpc/json.h"
#include "rpc/json_reader.h"
#include "rpc/json_stream.h"
#include "rpc/record.h"
#include "vault/entry.h"
#include "vault/entry_fast_reader.h"
#include "vault/entry_view.h"
#include "vault/summary_json.h"

namespace {

// The element decoder that decode_list calls; the source map is not used, and the error text
// describes the value's type.
Result<std::string> decode_id(const rpc::Value& v, const rpc::SourceMap*) {
  if (!v.is_string()) return fail("invalid type: " + rpc::describe(v) + ", expected a string");
  return v.get<std::string>();
}

void check_entry(std::string_view text, const rpc::Document& doc) {
  // The full decoder reads the parsed document with positions, while the fast reader and the view
  // read the raw text.
  const auto slow = vault::decode_entry(doc.value, &doc.source);
  vault::VaultEntry fast;
  const bool fast_read = vault::read_entry_fast(text, fast);
  vault::EntryView view;
  // The view and the fast reader must accept exactly the same texts.
  FUZZ_CHECK(vault::read_entry_view(text, view) == fast_read, "view and entry readers disagree");
  if (fast_read) {
    FUZZ_CHECK(slow, "the fast reader accepts what the decoder refuses");
    FUZZ_CHECK(*slow == fast, "the fast reader reads another entry");
    const vault::VaultEntrySummary summary = vault::summarize_entry(fast);
    // Accepted entries are summarised both from the decoded entry and from the view, and the two
    // summaries must be equal.
    FUZZ_CHECK(vault::summarize_view(view) == summary, "the view's summary differs");
    std::string from_view, from_summary;
    rpc::JsonStream stream(from_view);
    vault::write_summary(stream, view);
    // The streamed summary written from the view must match, byte for byte, the summary JSON
    // written from the entry.
    FUZZ_CHECK(stream.ok() && vault::append_summary_json(from_summary, summary) && from_view == from_summary,
               "the view writes another summary");
  }

  FUZZ_CHECK(same_outcome_when_masked(doc.value, [](const rpc::Value& v) { return vault::decode_entry(v); }),
             "an entry error depends on the values");
  // Only entries the full decoder accepts go on to the round trip through the stored form.
  if (!slow) return;

  // A decoded entry must encode, and its stored form must be read back by the fast reader to an
  // equal entry.
  auto stored = vault::encode_entry(*slow);
  FUZZ_CHECK(stored, "a decoded entry cannot be stored");
  vault::VaultEntry again;
  FUZZ_CHECK(vault::read_entry_fast(*stored, again), "the fast reader refuses a stored entry");
  FUZZ_CHECK(again == *slow, "a stored entry reads back differently");
}

void check_id_list(const rpc::Value& value) {
  FUZZ_CHECK(same_outcome_when_masked(
                 value, [](const rpc::Value& v) { return rpc::decode_list<std::string>(v, decode_id); }),
             "a list error depends on the values");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto doc = rpc::parse_document(text);
  // Text that does not parse must be refused by both entry readers as well, and the parse error
  // must name a position.
  if (!doc) {
    FUZZ_CHECK(doc.error().find(" at line ") != std::string::npos, "error without a position");
    vault::VaultEntry ignored;
    FUZZ_CHECK(!vault::read_entry_fast(text, ignored), "the fast reader accepts invalid JSON");
    FUZZ_CHECK(!vault::decode_entry_text(text), "invalid JSON decodes");
    return 0;
  }
  // Each parsed document is tried both as a vault entry and as a list of ids.
  check_entry(text, *doc);
  check_id_list(doc->value);
  return 0;
}
