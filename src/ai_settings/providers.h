// The AI services the browser's Ask AI feature can use.
#pragma once

#include <array>
#include <string_view>

namespace ai_settings {

struct Provider {
  std::string_view id;               // stored under `ai_provider`
  std::string_view display_name;     // used in status texts
  bool needs_key;                    // false only for Ollama, which has an address instead
  std::string_view suggested_model;  // what the page fills in when no model is saved
};

// In the order the configuration page lists them (its saved-provider pills;
// the page script gets the list in its page data).
inline constexpr std::array<Provider, 6> kProviders{{
    {"gemini", "Google Gemini", true, "gemini-3.8-flash"},
    {"groq", "Groq", true, "openai/gpt-oss-120b"},
    {"ollama", "Ollama", false, "llama3.2"},
    {"openai", "OpenAI", true, "gpt-4.1-mini"},
    {"anthropic", "Claude", true, "claude-sonnet-5-5"},
    {"mistral", "Mistral", true, "mistral-small-latest"},
}};

// The provider with exactly this id, which must be one of kProviders.
consteval const Provider& provider_of(std::string_view id) {
  for (const Provider& p : kProviders) {
    if (p.id == id) return p;
  }
  throw "no such provider";  // not a constant expression: fails the build
}

// The value of `ai_provider` that means no provider.
inline constexpr std::string_view kProviderOff = "off";

inline constexpr std::string_view kOllamaDefaultModel = provider_of("ollama").suggested_model;
inline constexpr std::string_view kOllamaDefaultAddress = "http://127.0.0.1:11434";

// The provider with exactly this id, or null ("off" and any other text).
const Provider* find_provider(std::string_view id);

// The provider's display name; "AI" for any other text.
std::string_view provider_display_name(std::string_view id);

}  // namespace ai_settings
