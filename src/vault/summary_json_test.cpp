/*
 * Checks that the streaming summary writer produces exactly the text of the tree writer, and that
 * it fails on text that is not valid UTF-8.
 */
#include "vault/summary_json.h"

#include <gtest/gtest.h>

#include "rpc/json.h"
#include "rpc/json_writer.h"
#include "vault/entry.h"

namespace vault {
namespace {

TEST(SummaryJsonTest, WritesWhatTheTreeWriterWrites) {
  // The cases cover an empty summary, JSON-special and control characters, HTML-like text, and
  // non-ASCII text including U+2028 and U+2029.
  const VaultEntrySummary cases[] = {
      {},
      {"id", "Mail", "https://mail.example", 2, {"User", ""}, "2024-01-01T00:00:00+00:00"},
      {"q\"b\\s", "</script><img src=x onerror=alert(1)>", "a&b", 1, {"\x01\x1f\x7f\b\f\n\r\t"}, "t"},
      {"é", "Gmail — ✉ 😀", "https://bücher.example/\u2028", 3, {"PIN", "ß", "\xe2\x80\xa9"}, ""},
  };
  for (const VaultEntrySummary& summary : cases) {
    SCOPED_TRACE(summary.title);
    std::string written;
    ASSERT_TRUE(append_summary_json(written, summary));
    EXPECT_EQ(written, rpc::to_json_text(to_json(summary)));
  }
  std::string out;
  // An invalid two-byte sequence in the title and an encoded surrogate in a label must both make
  // the append report false.
  EXPECT_FALSE(append_summary_json(out, VaultEntrySummary{"id", "bad \xC3\x28", "", 0, {}, ""}));
  EXPECT_FALSE(append_summary_json(out, VaultEntrySummary{"id", "", "", 1, {"\xED\xA0\x80"}, ""}));
}

}  // namespace
}  // namespace vault
