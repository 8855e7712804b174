// The configuration page: general settings, Ask AI, language, default
// browser, encrypted DNS, history and links to the privacy and network tools
// pages.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "rpc/json_fwd.h"

namespace internal_pages {

// The status texts the page shows in its banner; any other statusMessage is
// shown only in the status line by the page script.
inline constexpr std::array<std::string_view, 11> kConfigurationStatusTexts{
    "Configuration saved.",
    "Configuration saved. Groq is ready.",
    "Configuration saved. Ollama is ready.",
    "Configuration saved. OpenAI is ready.",
    "Configuration saved. Claude is ready.",
    "Configuration saved. Mistral is ready.",
    "Configuration saved. Google Gemini is ready.",
    "Configuration saved. This AI still needs an API key.",
    "Configuration saved, but Orvanta could not reach Ollama. Install or open the Ollama app, or choose "
    "another AI.",
    "The address was not saved. It must start with http:// or https://.",
    "The API key was not saved. Paste it again with no spaces or line breaks.",
};

// The English document for the page data `init` (an object; members of the
// wrong type count as absent). Reads nothing else. Every stored text written
// into markup is HTML-escaped, and `init` itself is embedded as the script
// literal `const cfg = …;`. The API key is not part of `init`: the page only
// learns whether one is saved.
std::string build_configuration_html(const rpc::Value& init);

}  // namespace internal_pages
