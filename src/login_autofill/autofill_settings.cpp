#include "login_autofill/autofill_settings.h"

#include "data/settings.h"

namespace login_autofill {

std::string autofill_setting(storage::Database& db, std::string_view key, std::string_view fallback) {
  auto value = data::get_setting(db, key);
  if (!value || !*value) return std::string(fallback);
  return std::move(**value);
}

bool autofill_flag(storage::Database& db, std::string_view key, std::string_view fallback) {
  return data::word_flag(autofill_setting(db, key, fallback));
}

}  // namespace login_autofill
