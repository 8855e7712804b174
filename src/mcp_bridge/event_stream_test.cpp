#include "mcp_bridge/event_stream.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <vector>

namespace mcp_bridge {
namespace {

std::vector<std::string> events_of(std::string_view stream, size_t piece) {
  std::vector<std::string> events;
  EventStreamParser parser([&events](std::string data) { events.push_back(std::move(data)); });
  for (size_t at = 0; at < stream.size(); at += piece) parser.feed(stream.substr(at, piece));
  return events;
}

TEST(EventStreamParserTest, DeliversTheDataOfEachEvent) {
  struct Case {
    std::string_view stream;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {"event: message\ndata: {\"id\":1}\n\n", {R"({"id":1})"}},
      {"data: a\n\ndata: b\n\n", {"a", "b"}},
      // Lines end with CR LF, LF or CR alike.
      {"data: a\r\n\r\ndata: b\r\rdata: c\n\r\n", {"a", "b", "c"}},
      // Multi-line data is joined with line feeds; one leading space goes.
      {"data: {\"id\":\ndata:  2}\n\n", {"{\"id\":\n 2}"}},
      {"data\ndata:\n\n", {"\n"}},
      // Comments, ids, retry times, event types and unknown fields are ignored.
      {": keep-alive\nid: 7\nretry: 100\nevent: x\nfoo: y\ndata: z\n\n", {"z"}},
      {"DATA: no\n\n", {}},
      // Events without data deliver nothing.
      {"id: 1\n\n\n\n", {}},
      // A byte-order mark is skipped at the start only.
      {"\xef\xbb\xbf" "data: a\n\n\xef\xbb\xbf" "data: b\n\n", {"a"}},
      // The unfinished event at the end is dropped.
      {"data: a\n\ndata: b\n", {"a"}},
      {"data: a\n\ndata: {\"id\":", {"a"}},
  };
  for (const Case& c : kCases) {
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{1000}}) {
      SCOPED_TRACE(fmt::format("{:?} in pieces of {}", c.stream, piece));
      EXPECT_EQ(events_of(c.stream, piece), c.want);
    }
  }
}

}  // namespace
}  // namespace mcp_bridge
