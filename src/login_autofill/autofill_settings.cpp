/*
 * Each reader asks data::get_text or data::get_flag and substitutes the setting's when_absent
 * value whenever that returns no value.
 */
#include "login_autofill/autofill_settings.h"

namespace login_autofill {

std::string autofill_setting(storage::Database& db, const data::TextSetting& setting) {
  return data::get_text(db, setting).value_or(std::string(setting.when_absent));
}

bool autofill_flag(storage::Database& db, const data::FlagSetting& setting) {
  return data::get_flag(db, setting).value_or(setting.when_absent);
}

}  // namespace login_autofill
