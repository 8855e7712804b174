/*
 * Tests fill_init_slot: exact Base64 for sample data, replacement of every complete token but no
 * partial one, and the empty-object text when writing failed.
 */
#include "internal_pages/init_embedding.h"
#include "rpc/json.h"

#include <gtest/gtest.h>

namespace {

constexpr std::string_view kTemplate = "<script>const INIT_B64 = \"{{init_b64}}\";</script>";

// The template with its slot replaced by `base64`, used to build each expected page.
std::string filled(std::string_view base64) {
  return "<script>const INIT_B64 = \"" + std::string(base64) + "\";</script>";
}

TEST(FillInitSlotTest, EmbedsTheBase64OfCompactJson) {
  struct Case {
    const char* what;
    rpc::Json init;
    std::string_view base64;
  };
  // Markup in values stays raw in the JSON; the Base64 alphabet has no `<` or `&`, so the embedded
  // text needs no further escaping.
  const Case cases[] = {
      {"empty object", rpc::Json::object(), "e30="},
      // {"statusMessage":"บันทึกการตั้งค่าแล้ว","statusOk":true}; the page
      // script's decoding of this exact text is tested with the script.
      {"Thai status", rpc::sorted_object({{"statusOk", true}, {"statusMessage", "บันทึกการตั้งค่าแล้ว"}}),
       "eyJzdGF0dXNNZXNzYWdlIjoi4Lia4Lix4LiZ4LiX4Li24LiB4LiB4Liy4Lij4LiV4Lix4LmJ4LiH4LiE4LmI4Liy"
       "4LmB4Lil4LmJ4LinIiwic3RhdHVzT2siOnRydWV9"},
      // {"note":"</script>&","statusMessage":"Saved","statusOk":false}
      {"markup in values",
       rpc::sorted_object(
           {{"statusOk", false}, {"statusMessage", "Saved"}, {"note", "</script>&"}}),
       "eyJub3RlIjoiPC9zY3JpcHQ+JiIsInN0YXR1c01lc3NhZ2UiOiJTYXZlZCIsInN0YXR1c09rIjpmYWxzZX0="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(internal_pages::fill_init_slot(kTemplate, c.init), filled(c.base64));
  }
}

TEST(FillInitSlotTest, ReplacesEveryTokenAndNothingElse) {
  const rpc::Json init = rpc::Json::object();
  struct Case {
    std::string_view in, want;
  };
  // Each complete token is replaced, even back to back; partly written tokens and a template
  // without one come back unchanged.
  const Case cases[] = {
      {"a{{init_b64}}b{{init_b64}}", "ae30=be30="},
      {"{{init_b64}}{{init_b64}}", "e30=e30="},
      {"{{init_b64} {{init_b64", "{{init_b64} {{init_b64"},
      {"no token here", "no token here"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(internal_pages::fill_init_slot(c.in, init), c.want);
  }
}

TEST(FillInitSlotTest, EmbedsAnEmptyObjectWhenTheDataCannotBeWritten) {
  const Result<std::string> failed = fail("cannot write page data");
  // The failure case expects the same text as the empty-object case above.
  EXPECT_EQ(internal_pages::fill_init_slot(kTemplate, failed), filled("e30="));
}

}  // namespace
