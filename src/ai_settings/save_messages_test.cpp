/*
 * Checks is_save_message against a table: every fixed answer and each provider's ready text must
 * be known, while near misses in case or trailing period, other status text and the empty string
 * must not.
 */
#include "ai_settings/save_messages.h"

#include <gtest/gtest.h>

namespace ai_settings::save_messages {
namespace {

// The configuration page's banner shows exactly the answers of a save.
TEST(SaveMessagesTest, KnowsEveryAnswerOfASave) {
  struct Case {
    std::string_view text;
    bool known;
  };
  // "AI is ready" is rejected because "AI" is only provider_display_name's fallback, never a
  // display name in kProviders, so ready never produces it.
  const Case kCases[] = {
      {"Configuration saved.", true},
      {"Configuration saved. Groq is ready.", true},
      {"Configuration saved. Ollama is ready.", true},
      {"Configuration saved. OpenAI is ready.", true},
      {"Configuration saved. Claude is ready.", true},
      {"Configuration saved. Mistral is ready.", true},
      {"Configuration saved. Google Gemini is ready.", true},
      {"Configuration saved. This AI still needs an API key.", true},
      {"Configuration saved, but Orvanta could not reach Ollama. Install or open the Ollama app, or choose "
       "another AI.",
       true},
      {"The address was not saved. It must start with http:// or https://.", true},
      {"The API key was not saved. Paste it again with no spaces or line breaks.", true},
      {"Configuration saved. AI is ready.", false},
      {"configuration saved.", false},
      {"Configuration saved", false},
      {"Groq was removed from this device.", false},
      {"", false},
  };
  for (const Case& c : kCases) {
    // Labels a failure with its text, since all cases share one loop.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_save_message(c.text), c.known);
  }
}

}  // namespace
}  // namespace ai_settings::save_messages
