/*
 * Checks append_json's text for strings and numbers, and that to_json_text keeps a record's
 * members in insertion order while sorted_object orders keys by their bytes.
 */
#include "rpc/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(JsonWriterTest, EscapesOnlyWhatJsonRequires) {
  struct Case {
    rpc::Json value;
    std::string want;
  };
  // Non-finite doubles become null, negative zero keeps its sign as -0.0, and 1e300 keeps exponent
  // form with an explicit plus.
  const Case cases[] = {
      {"\b\t\n\f\r\"\\", R"("\b\t\n\f\r\"\\")"},
      {std::string("\x00\x1f", 2), R"("\u0000\u001f")"},
      {"/\x7f\xC3\xA9\xE2\x80\xA8", "\"/\x7f\xC3\xA9\xE2\x80\xA8\""},
      {0.1, "0.1"},
      {1e300, "1e+300"},
      {-0.0, "-0.0"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {std::uint64_t{18446744073709551615u}, "18446744073709551615"},
      {rpc::Json::array({1, "a", nullptr, true}), R"([1,"a",null,true])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    std::string out;
    ASSERT_TRUE(rpc::append_json(out, c.value));
    EXPECT_EQ(out, c.want);
  }
}

TEST(JsonWriterTest, ValueObjectsSortedRecordsInDeclaredOrder) {
  rpc::Json record = rpc::Json::object();
  record["id"] = "x";
  record["url"] = "u";
  record["created_at"] = "t";
  EXPECT_EQ(rpc::to_json_text(record), R"({"id":"x","url":"u","created_at":"t"})");
  // Byte order puts 'B' (0x42) before 'a' (0x61), and the UTF-8 bytes of é, starting at 0xC3, come
  // last.
  EXPECT_EQ(rpc::to_json_text(rpc::sorted_object({{"b", 1}, {"B", 2}, {"a", 3}, {"\xC3\xA9", 4}})),
            "{\"B\":2,\"a\":3,\"b\":1,\"\xC3\xA9\":4}");
}

}  // namespace
