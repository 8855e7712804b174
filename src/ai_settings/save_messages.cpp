/*
 * Formats each provider's ready text and recognizes save answers by exact, case-sensitive
 * comparison with the fixed texts and every provider's ready text.
 */
#include "ai_settings/save_messages.h"

#include <array>

#include <fmt/format.h>

namespace ai_settings::save_messages {

std::string ready(const Provider& provider) { return fmt::format("Configuration saved. {} is ready.", provider.display_name); }

bool is_save_message(std::string_view text) {
  constexpr std::array kFixed{kSaved, kNeedsKey, kOllamaUnreachable, kBadAddress, kBadKey};
  for (std::string_view fixed : kFixed) {
    if (text == fixed) return true;
  }
  // Ready texts are formatted anew on each call.
  for (const Provider& p : kProviders) {
    if (text == ready(p)) return true;
  }
  return false;
}

}  // namespace ai_settings::save_messages
