// The texts a configuration save answers with. The configuration page shows
// exactly these in its banner, translated; any other status text only in its
// status line.
#pragma once

#include <string>
#include <string_view>

#include "ai_settings/providers.h"

namespace ai_settings::save_messages {

inline constexpr std::string_view kSaved = "Configuration saved.";
inline constexpr std::string_view kNeedsKey = "Configuration saved. This AI still needs an API key.";
inline constexpr std::string_view kOllamaUnreachable =
    "Configuration saved, but Orvanta could not reach Ollama. Install or open the Ollama app, or choose "
    "another AI.";
inline constexpr std::string_view kBadAddress = "The address was not saved. It must start with http:// or https://.";
inline constexpr std::string_view kBadKey = "The API key was not saved. Paste it again with no spaces or line breaks.";

// "Configuration saved. <display name> is ready."
std::string ready(const Provider& provider);

// Whether `text` is one of the texts above, or `ready` of a provider.
bool is_save_message(std::string_view text);

}  // namespace ai_settings::save_messages
