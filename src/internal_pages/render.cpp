/*
 * Ends each page render by optionally translating the document and wrapping it as {"html": …}.
 * finish_render supplies the stored interface language to finish_page and reads it only when the
 * page is translated.
 */
#include "internal_pages/render.h"

#include "data/settings.h"
#include "i18n/localizer.h"
#include "rpc/json.h"

namespace internal_pages {

rpc::Json finish_page(std::string html, std::optional<std::string_view> app_language,
                      Localization localization) {
  if (localization == Localization::kTranslate) html = i18n::localize_page(html, app_language.value_or(data::settings::kAppLanguage.when_absent));
  rpc::Json reply = rpc::Json::object();
  reply["html"] = std::move(html);
  return reply;
}

Result<rpc::Json> finish_render(std::string html, Localization localization,
                                const SettingReader& read_setting) {
  // The vault page skips the read, so a failing store cannot fail it.
  if (localization == Localization::kKeepEnglish) {
    return finish_page(std::move(html), std::nullopt, localization);
  }
  Result<std::optional<std::string>> language = read_setting(data::settings::kAppLanguage.key);
  if (!language) return fail(std::move(language).error());
  return finish_page(std::move(html), *language, localization);
}

}  // namespace internal_pages
