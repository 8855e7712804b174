// The end every render_…_page command shares: the built document is
// translated into the interface language and returned as {"html": …}.
//
// The command itself holds the database lock for its whole run, builds the
// page data from its arguments and the stores (a failing read fails the
// command, and nothing is rendered), calls the page's builder, and then
// hands the document to finish_render.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "rpc/json_fwd.h"

namespace internal_pages {

// Reads one setting: its text, nullopt when it is not set, or the store's
// error.
using SettingReader = std::function<Result<std::optional<std::string>>(std::string_view key)>;

// Whether a page is translated before it is returned. Every page is, except
// the vault page, which is always English.
enum class Localization { kTranslate, kKeepEnglish };

// {"html": html}, for kTranslate translated into `app_language` first (the
// setting's default, English, which changes nothing, when it is nullopt). Unknown language codes only
// change the root element's lang attribute.
rpc::Json finish_page(std::string html, std::optional<std::string_view> app_language,
                      Localization localization);

// finish_page for a built document: for kTranslate, reads the interface
// language (data::settings::kAppLanguage) through `read_setting` and fails with the store's message when the read
// fails; for kKeepEnglish reads nothing.
[[nodiscard]] Result<rpc::Json> finish_render(std::string html, Localization localization,
                                              const SettingReader& read_setting);

}  // namespace internal_pages
