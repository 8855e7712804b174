/*
 * Pins the exact JSON text of the wire records: members come out in their declared row order
 * rather than sorted, unset optional fields as null, an empty exclusion list is left out, and
 * write_record streams the same bytes as the value form.
 */
#include "app/wire_records.h"

#include <gtest/gtest.h>

#include <string>

#include "rpc/json_writer.h"

namespace app::wire {
namespace {

TEST(ContentBlockRuleTest, JsonKeepsMemberOrderAndDropsEmptyExclusions) {
  // The domains are listed out of order; the expected text keeps that order, so the list is
  // written as given.
  const content_blocking::ContentBlockRule with = {"||a.example^", {"b.example", "a.example"}, "ads"};
  const content_blocking::ContentBlockRule without = {"||a.example/p", {}, "fingerprint"};
  EXPECT_EQ(to_json(with).dump(),
            R"({"url_filter":"||a.example^","excluded_domains":["b.example","a.example"],"category":"ads"})");
  EXPECT_EQ(to_json(without).dump(), R"({"url_filter":"||a.example/p","category":"fingerprint"})");
}

TEST(WireRecordsTest, HistoryEntryKeepsMemberOrder) {
  const history::HistoryEntry entry{"v32026-03-10T11:00:00+00:00https://3.example/", "https://3.example/", "Zed",
                                    "2026-03-10T11:00:00+00:00", "ws-1", "Personal", "3.example"};
  EXPECT_EQ(rpc::to_json_text(to_json(entry)),
            R"({"id":"v32026-03-10T11:00:00+00:00https://3.example/","url":"https://3.example/","title":"Zed",)"
            R"("visited_at":"2026-03-10T11:00:00+00:00","workspace_id":"ws-1","workspace_name":"Personal",)"
            R"("host":"3.example"})");
  // Unset workspace fields are written as null rather than dropped, unlike an empty
  // excluded_domains.
  EXPECT_EQ(rpc::to_json_text(to_json(history::HistoryEntry{"x", "", "", "", std::nullopt, std::nullopt, ""})),
            R"({"id":"x","url":"","title":"","visited_at":"","workspace_id":null,"workspace_name":null,"host":""})");
}

// A record's value and its streamed text come from one description: they are
// the same bytes, whichever optional members are present.
TEST(WireRecordsTest, StreamedRecordIsWhatTheValueWrites) {
  // The second entry has a U+2028 in its URL and no workspace, so escaping and the null members
  // are both compared between the two writers.
  const history::HistoryEntry entries[] = {
      {"1", "https://a.example/", "A \"quoted\" <title>", "2024-01-01T00:00:00Z", "w", "Work", "a.example"},
      {"2", "https://b.example/\u2028", "", "t", std::nullopt, std::nullopt, "b.example"},
  };
  for (const history::HistoryEntry& e : entries) {
    SCOPED_TRACE(e.id);
    std::string streamed;
    rpc::JsonStream stream(streamed);
    rpc::write_record(stream, e, kHistoryEntry);
    ASSERT_TRUE(stream.ok());
    EXPECT_EQ(streamed, rpc::to_json_text(to_json(e)));
  }
  // One rule with exclusions and one without, so the member that may be left out is streamed both
  // ways.
  const content_blocking::ContentBlockRule rules[] = {{"||a^", {"b"}, "ads"}, {"||c^", {}, "ads"}};
  for (const auto& rule : rules) {
    std::string streamed;
    rpc::JsonStream stream(streamed);
    rpc::write_record(stream, rule, kContentBlockRule);
    EXPECT_EQ(streamed, rpc::to_json_text(to_json(rule)));
  }
}

}  // namespace
}  // namespace app::wire
