/*
 * Tests the JSON forms of a vault entry: the stored form encode_entry writes with a fixed member
 * order, the key-sorted form to_json gives for commands, and decoding of both the object and the
 * array form. Decoding errors are checked for their message and position and for never quoting the
 * values they fail on. The last test runs each input through the direct reader, the view reader,
 * the tree-building reader and decode_entry_text, and requires that whatever the direct reader
 * accepts, the others decode to the same entry, summary and summary JSON.
 */
#include "vault/entry.h"

#include <gtest/gtest.h>

#include "rpc/json.h"
#include "rpc/json_reader.h"
#include "rpc/json_writer.h"
#include "vault/entry_fast_reader.h"
#include "vault/entry_view.h"
#include "vault/summary_json.h"

namespace vault {
namespace {

// Covers what the writer must escape (a quote and a newline in a secret), a non-ASCII note, an
// empty label and a time with fractional seconds.
VaultEntry sample() {
  return VaultEntry{"e1",
                    "Mail",
                    "https://mail.example",
                    {{"f1", "Username", "bob", "email"}, {"f2", "", "s3cr\"t\n", "secret"}},
                    "line\u00e9",
                    {"example.org"},
                    "2026-01-02T03:04:05+00:00",
                    "2026-01-02T03:04:06.5+00:00"};
}

// Decodes through the tree-building reader only.
Result<VaultEntry> decode_slow(std::string_view text) {
  auto doc = rpc::parse_document(text);
  if (!doc) return fail(std::move(doc).error());
  return decode_entry(doc->value, &doc->source);
}

TEST(VaultEntryTest, StoredFormHasFixedMemberOrder) {
  auto text = encode_entry(sample());
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text,
            R"({"id":"e1","title":"Mail","site_url":"https://mail.example","fields":[)"
            R"({"id":"f1","label":"Username","value":"bob","kind":"email"},)"
            R"({"id":"f2","label":"","value":"s3cr\"t\n","kind":"secret"}],)"
            "\"notes\":\"line\u00e9\",\"related_urls\":[\"example.org\"],"
            R"("created_at":"2026-01-02T03:04:05+00:00","updated_at":"2026-01-02T03:04:06.5+00:00"})");
  // Decoding the stored text gives back the same entry, so the stored form round-trips.
  auto back = decode_entry_text(*text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, sample());
}

TEST(VaultEntryTest, CommandFormIsSortedByKey) {
  EXPECT_EQ(rpc::to_json_text(to_json(sample())),
            R"({"created_at":"2026-01-02T03:04:05+00:00","fields":[)"
            R"({"id":"f1","kind":"email","label":"Username","value":"bob"},)"
            R"({"id":"f2","kind":"secret","label":"","value":"s3cr\"t\n"}],"id":"e1",)"
            "\"notes\":\"line\u00e9\",\"related_urls\":[\"example.org\"],"
            R"("site_url":"https://mail.example","title":"Mail","updated_at":"2026-01-02T03:04:06.5+00:00"})");
  // A summary carries field_count and the labels in field order, and nothing of values, notes or
  // related URLs.
  EXPECT_EQ(rpc::to_json_text(to_json(summarize_entry(sample()))),
            R"({"field_count":2,"field_labels":["Username",""],"id":"e1","site_url":"https://mail.example",)"
            R"("title":"Mail","updated_at":"2026-01-02T03:04:06.5+00:00"})");
}

TEST(VaultEntryTest, OptionalMembersTakeDefaults) {
  // notes, related_urls and a field's kind may be left out; the kind then takes
  // default_field_kind().
  auto entry = decode_entry_text(
      R"({"id":"","title":"t","site_url":"","fields":[{"id":"a","label":"l","value":"v"}],)"
      R"("created_at":"","updated_at":""})");
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_EQ(entry->notes, "");
  EXPECT_TRUE(entry->related_urls.empty());
  EXPECT_EQ(entry->fields.at(0).kind, default_field_kind());
}

TEST(VaultEntryTest, ArrayForm) {
  // An entry may also be an 8-element array in member order, each field a 3-element array; the
  // omitted kind then reads as "text".
  auto entry = decode_entry_text(R"(["e1","t","s",[["a","l","v"]],"n",["x"],"c","u"])");
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_EQ(*entry, (VaultEntry{"e1", "t", "s", {{"a", "l", "v", "text"}}, "n", {"x"}, "c", "u"}));
}

TEST(VaultEntryTest, DecodingErrors) {
  struct Case {
    std::string_view text, error;
  };
  // Each case fails for one reason: a missing member, a repeated member, a wrong type, a short
  // array, a top level that is not an entry, a missing comma.
  static constexpr Case kCases[] = {
      {R"({"id":"","site_url":"","fields":[],"created_at":"","updated_at":""})", "missing field `title`"},
      {R"({"id":"","title":"","site_url":"","fields":[{"id":"a","value":"v"}],"created_at":"","updated_at":""})",
       "missing field `label`"},
      {R"({"id":"","title":"a","title":"b","site_url":"","fields":[],"created_at":"","updated_at":""})",
       "duplicate field `title`"},
      {R"({"id":"","title":"","site_url":"","fields":{},"created_at":"","updated_at":""})",
       "invalid type: map, expected a sequence"},
      {R"(["e1","t","s",[]])", "invalid length 4, expected struct VaultEntry with 8 elements"},
      {R"("just text")", "invalid type: string, expected struct VaultEntry"},
      {R"({"id":"" "title":""})", "syntax error"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    auto entry = decode_entry_text(c.text);
    ASSERT_FALSE(entry);
    EXPECT_TRUE(entry.error().starts_with(c.error)) << entry.error();
    // Every error, syntax errors included, ends with a position in the input.
    EXPECT_NE(entry.error().find(" at line 1 column "), std::string::npos) << entry.error();
  }
}

// Stored entries carry secrets; no decoding error may quote them.
TEST(VaultEntryTest, ErrorsNeverQuoteValues) {
  // The number appears as a wrong-typed value, inside an unterminated string, as a malformed
  // number and as a wrong-typed fields member; no error may contain it.
  static constexpr std::string_view kCases[] = {
      R"({"id":"","title":"","site_url":"","fields":[{"id":"a","label":"PIN","value":987654}],)"
      R"("created_at":"","updated_at":""})",
      R"({"id":"","title":"","site_url":"","fields":[{"id":"a","label":"PIN","value":"987654)",
      R"({"id":"","title":"","site_url":"","fields":[{"id":"a","label":"PIN","value":987654x}]})",
      R"({"id":"","title":"","site_url":"","fields":"987654","created_at":"","updated_at":""})",
  };
  for (std::string_view text : kCases) {
    SCOPED_TRACE(text);
    auto entry = decode_entry_text(text);
    ASSERT_FALSE(entry);
    EXPECT_EQ(entry.error().find("987654"), std::string::npos) << entry.error();
  }
}

// The direct reader must never accept something the full reader would decode
// differently or refuse.
TEST(VaultEntryTest, DirectReaderAgreesWithTheFullReader) {
  struct Case {
    std::string_view text;
    bool direct;  // whether the direct reader is expected to take it
  };
  // Accepted: the stored form, reordered members with whitespace, omitted optional members, every
  // escape. Refused: unknown, null or duplicate members, lone surrogates, raw control characters,
  // invalid UTF-8, trailing text, a stray comma, a missing member.
  static constexpr Case kCases[] = {
      {R"({"id":"1","title":"t","site_url":"s","fields":[{"id":"a","label":"l","value":"v","kind":"k"}],)"
       R"("notes":"n","related_urls":["x","y"],"created_at":"c","updated_at":"u"})", true},
      // The stored form, with texts the writer escapes and escapes it would write otherwise.
      {R"({"id":"1","title":"\"q\" \u00e9\/","site_url":"s","fields":[{"id":"a","label":"\t\\","value":"\n",)"
       R"("kind":"k"},{"id":"b","label":"","value":"","kind":""}],"notes":"","related_urls":["\u0041"],)"
       R"("created_at":"c","updated_at":"\u007f"})", true},
      {R"({"id":"1","title":"t","site_url":"s","fields":[],"notes":"","related_urls":[],"created_at":"c",)"
       R"("updated_at":"u"})", true},
      {R"({"id":"1","title":"t","site_url":"s","fields":[{"id":"a","label":"l","value":"v"}],"notes":"",)"
       R"("related_urls":[],"created_at":"c","updated_at":"u"})", true},
      {" {\n \"updated_at\" : \"u\", \"created_at\":\"c\",\"fields\" : [ { \"value\":\"v\" , \"label\":\"l\","
       "\"id\":\"a\"} ] ,\"site_url\":\"s\",\"title\":\"t\",\"id\":\"1\" }\r\n", true},
      {R"({"id":"\u00e9\ud83d\ude00\/\b\f\n\r\t\"\\\u0000","title":"","site_url":"","fields":[],)"
       R"("created_at":"","updated_at":""})", true},
      {R"({"id":"1","title":"t","site_url":"s","fields":[],"created_at":"c","updated_at":"u","extra":1})", false},
      {R"({"id":"1","title":"t","site_url":"s","fields":[],"notes":null,"created_at":"c","updated_at":"u"})", false},
      {R"({"id":"1","id":"2","title":"t","site_url":"s","fields":[],"created_at":"c","updated_at":"u"})", false},
      {R"({"id":"\ud800","title":"t","site_url":"s","fields":[],"created_at":"c","updated_at":"u"})", false},
      {R"({"id":"\udc00x","title":"t","site_url":"s","fields":[],"created_at":"c","updated_at":"u"})", false},
      {R"({"id":"0123456789\"0123456789\\0123456789\u00410123456789","title":"t","site_url":"s","fields":[],)"
       R"("created_at":"c","updated_at":"u"})", true},
      {"{\"id\":\"0123456789abcdef\x01\",\"title\":\"t\",\"site_url\":\"s\",\"fields\":[],\"created_at\":\"c\","
       "\"updated_at\":\"u\"}", false},
      {"{\"id\":\"a\tb\",\"title\":\"t\",\"site_url\":\"s\",\"fields\":[],\"created_at\":\"c\",\"updated_at\":\"u\"}",
       false},
      {"{\"id\":\"\xff\",\"title\":\"t\",\"site_url\":\"s\",\"fields\":[],\"created_at\":\"c\",\"updated_at\":\"u\"}",
       false},
      {R"({"id":"1","title":"t","site_url":"s","fields":[],"created_at":"c","updated_at":"u"} x)", false},
      {R"({"id":"1","title":"t","site_url":"s","fields":[,],"created_at":"c","updated_at":"u"})", false},
      {R"({"id":"1","title":"t","site_url":"s","fields":[],"created_at":"c"})", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    VaultEntry direct;
    const bool took = read_entry_fast(c.text, direct);
    EXPECT_EQ(took, c.direct);
    EntryView view;
    // The view reader must accept exactly what the direct reader accepts.
    EXPECT_EQ(read_entry_view(c.text, view), took);
    if (took) {
      // For accepted text, the view's summary, its summary JSON and its related URLs must equal
      // those derived from the directly read entry.
      const VaultEntrySummary summary = summarize_view(view);
      EXPECT_EQ(summary, summarize_entry(direct));
      std::string from_view, from_summary;
      rpc::JsonStream stream(from_view);
      write_summary(stream, view);
      ASSERT_TRUE(stream.ok());
      ASSERT_TRUE(append_summary_json(from_summary, summary));
      EXPECT_EQ(from_view, from_summary);
      std::vector<std::string> related;
      std::string scratch;
      for (const EntryText& url : view.related_urls) related.emplace_back(url.value(scratch));
      EXPECT_EQ(related, direct.related_urls);
    }
    // Whatever the direct reader takes, the tree reader must also take and decode identically.
    auto full = decode_slow(c.text);
    if (took) {
      ASSERT_TRUE(full) << full.error();
      EXPECT_EQ(direct, *full);
    }
    auto combined = decode_entry_text(c.text);
    // decode_entry_text succeeds exactly when the tree reader does, with the same entry.
    EXPECT_EQ(combined.has_value(), full.has_value());
    if (combined && full) {
      EXPECT_EQ(*combined, *full);
    }
  }
}

}  // namespace
}  // namespace vault
