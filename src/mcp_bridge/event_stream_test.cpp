#include "mcp_bridge/event_stream.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <vector>

namespace mcp_bridge {
namespace {

using std::string_view_literals::operator""sv;

std::vector<std::string> events_of(std::string_view stream, size_t piece) {
  std::vector<std::string> events;
  EventStreamParser parser([&events](std::string_view data) { events.emplace_back(data); });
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

TEST(EventStreamParserTest, KeepsWhereToResume) {
  struct Case {
    std::string_view stream;
    std::string_view last_event_id;
    std::optional<uint64_t> retry_ms;
  };
  const Case kCases[] = {
      {"id: 1\ndata: a\n\nid: 2\ndata: b\n\n", "2", std::nullopt},
      // An event without data still moves the position; an id holds until
      // replaced, and takes effect only when its event ends.
      {"id: p\nretry: 100\ndata:\n\n: c\n\ndata: x\n\nid: late\ndata: y\n", "p", 100},
      {"id: 1\n\nid\n\n", "", std::nullopt},
      {"retry: 1x\n\nretry: -5\n\nretry: 30\nretry: 3.5\n\n", "", 30},
      {"id: a\0b\n\n"sv, "", std::nullopt},
  };
  for (const Case& c : kCases) {
    for (const size_t piece : {size_t{1}, size_t{1000}}) {
      SCOPED_TRACE(fmt::format("{:?} in pieces of {}", c.stream, piece));
      EventStreamParser parser([](std::string_view) {});
      for (size_t at = 0; at < c.stream.size(); at += piece) parser.feed(c.stream.substr(at, piece));
      EXPECT_EQ(parser.last_event_id(), c.last_event_id);
      EXPECT_EQ(parser.retry_ms(), c.retry_ms);
    }
  }
}

TEST(EventStreamParserTest, DeliversALargeEventWhateverTheBlockSize) {
  const std::string text(3 << 20, 'x');
  const std::string stream = "data: " + text + "\r\n\r\ndata: " + text + "\ndata: 2\n\n";
  for (const size_t piece : {size_t{4096}, size_t{256 * 1024}, stream.size()}) {
    SCOPED_TRACE(piece);
    std::vector<size_t> sizes;
    bool intact = true;
    EventStreamParser parser([&](std::string_view data) {
      sizes.push_back(data.size());
      intact = intact && data.starts_with(text);
    });
    for (size_t at = 0; at < stream.size(); at += piece) {
      parser.feed(std::string_view(stream).substr(at, piece));
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{text.size(), text.size() + 2}));
    EXPECT_TRUE(intact);
  }
}

}  // namespace
}  // namespace mcp_bridge
