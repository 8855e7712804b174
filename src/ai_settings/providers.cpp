/*
 * Looks up providers in kProviders by exact id, a linear search, falling back to null or to the
 * generic name "AI".
 */
#include "ai_settings/providers.h"

#include <algorithm>

namespace ai_settings {

const Provider* find_provider(std::string_view id) {
  const auto it = std::ranges::find(kProviders, id, &Provider::id);
  return it == kProviders.end() ? nullptr : &*it;
}

std::string_view provider_display_name(std::string_view id) {
  const Provider* p = find_provider(id);
  return p ? p->display_name : "AI";
}

}  // namespace ai_settings
