/*
 * Table-driven check of sanitize_ai_field: each case pairs a key and a raw value with the expected
 * trimmed result or nullopt. The cases cover byte limits at and one past each bound, control and
 * white-space characters written as multi-byte UTF-8, malformed bytes, letter case in provider ids
 * and URL schemes, and a key the function does not know.
 */
#include "ai_settings/field_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ai_settings {
namespace {

TEST(SanitizeAiFieldTest, TrimsAndAcceptsOrRejects) {
  struct Case {
    std::string key, value;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"ai_model", "  llama3.2 \n", "llama3.2"},
      {"ai_model", "", ""},
      {"ai_model", "gpt 4 turbo", "gpt 4 turbo"},
      {"ai_model", std::string(80, 'm'), std::string(80, 'm')},
      {"ai_model", std::string(81, 'm'), std::nullopt},
      {"ai_model", "a\tb", std::nullopt},
      {"ai_model", "a\xC2\x85" "b", std::nullopt},  // U+0085, a C1 control
      {"ai_api_key", " sk-abc\n", "sk-abc"},
      {"ai_api_key", "", ""},
      {"ai_api_key", "abc def", std::nullopt},
      {"ai_api_key", "abc\xC2\xA0" "def", std::nullopt},      // no-break space
      {"ai_api_key", "abc\xE3\x80\x80" "def", std::nullopt},  // ideographic space
      {"ai_api_key", std::string(400, 'k'), std::string(400, 'k')},
      {"ai_api_key", std::string(401, 'k'), std::nullopt},
      {"ai_api_key", "sk-\xFF", std::nullopt},
      {"ai_provider", "ollama", "ollama"},
      {"ai_provider", " off ", "off"},
      {"ai_provider", "OpenAI", std::nullopt},
      {"ai_provider", "claude", std::nullopt},
      {"ai_base_url", "", ""},
      {"ai_base_url", " HTTP://127.0.0.1:11434 ", "HTTP://127.0.0.1:11434"},
      {"ai_base_url", "https://ollama.local", "https://ollama.local"},
      {"ai_base_url", "ftp://127.0.0.1:21", std::nullopt},
      {"ai_base_url", "127.0.0.1:11434", std::nullopt},
      {"ai_base_url", "http://127.0.0.1 :11434", std::nullopt},
      {"ai_base_url", "http://" + std::string(193, 'h'), "http://" + std::string(193, 'h')},
      {"ai_base_url", "http://" + std::string(194, 'h'), std::nullopt},
      {"ai_other", "x", std::nullopt},
  };
  // Every case runs even after a failure, since EXPECT_EQ does not stop the loop.
  for (const Case& c : cases) {
    // The trace shows the raw value between brackets, so leading or trailing white space in a
    // failing case stays visible.
    SCOPED_TRACE(c.key + " = [" + c.value + "]");
    EXPECT_EQ(sanitize_ai_field(c.key, c.value), c.want);
  }
}

}  // namespace
}  // namespace ai_settings
