#include "app/wire_records.h"

#include <gtest/gtest.h>

#include <string>

#include "rpc/json_writer.h"

namespace app::wire {
namespace {

TEST(ContentBlockRuleTest, JsonKeepsMemberOrderAndDropsEmptyExclusions) {
  const content_blocking::ContentBlockRule with = {"||a.example^", {"b.example", "a.example"}, "ads"};
  const content_blocking::ContentBlockRule without = {"||a.example/p", {}, "fingerprint"};
  EXPECT_EQ(to_json(with).dump(),
            R"({"url_filter":"||a.example^","excluded_domains":["b.example","a.example"],"category":"ads"})");
  EXPECT_EQ(to_json(without).dump(), R"({"url_filter":"||a.example/p","category":"fingerprint"})");
}

// A record's value and its streamed text come from one description: they are
// the same bytes, whichever optional members are present.
TEST(WireRecordsTest, StreamedRecordIsWhatTheValueWrites) {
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
