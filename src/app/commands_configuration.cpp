// Commands of the configuration page: rendering, saving and resetting it,
// the theme on its own, and removing a saved Ask AI provider.
#include <array>

#include "ai_settings/provider_settings.h"
#include "ai_settings/reachability.h"
#include "app/command.h"
#include "app/core.h"
#include "app/page_render.h"
#include "configuration/page_data.h"
#include "configuration/save.h"
#include "data/settings.h"
#include "internal_pages/configuration_page.h"
#include "rpc/args.h"
#include "rpc/json.h"
#include "theme/themes.h"

namespace app {
namespace {

using rpc::Json;

// A render argument of the wrong type counts as absent.
configuration::PageArgs page_args(const rpc::Value& args) {
  // Both members are fetched raw rather than through a typed accessor so that their type can be
  // checked here before the value is read.
  const rpc::Value* is_default = rpc::arg_member(args, "isDefaultBrowser");
  const rpc::Value* status_ok = rpc::arg_member(args, "statusOk");
  // isDefaultBrowser is true only when present, boolean and true, while statusOk stays nullopt
  // unless it is a boolean, so the page gets null rather than false for a value such as 1.
  return {
      .is_default_browser = is_default != nullptr && is_default->is_boolean() && is_default->get<bool>(),
      .status_message = rpc::arg_str_opt(args, "statusMessage").value_or(""),
      .status_ok = status_ok != nullptr && status_ok->is_boolean() ? std::optional(status_ok->get<bool>())
                                                                    : std::nullopt,
  };
}

Result<Json> run_render_configuration_page(Core& core, const rpc::Value& args) {
  // The arguments are parsed before render_page runs, outside the database callback.
  const configuration::PageArgs parsed = page_args(args);
  // kTranslate makes the built HTML come back in the interface language, as the German page in the
  // tests shows.
  return render_page(core, internal_pages::Localization::kTranslate,
                     [&](storage::Database& db) -> Result<std::string> {
                       // The page data is read under the database lock, and a failed read fails
                       // the command before any HTML is built.
                       auto init = configuration::configuration_page_data(db, parsed);
                       if (!init) return fail(std::move(init).error());
                       return internal_pages::build_configuration_html(*init);
                     });
}

// Holds the database lock while it checks an Ollama address: a save with
// Ollama can take up to the resolver's time plus 800 ms per address.
Result<Json> run_save_configuration(Core& core, const rpc::Value& args) {
  // The reachability probe is handed to save_configuration as a callback, so it runs, if at all,
  // inside the save while the lock is held.
  return with_db(core, [&](storage::Database& db) {
    return configuration::save_configuration(
        db, args, [](std::string_view address) { return ai_settings::ollama_reachable(address); });
  });
}

Result<Json> run_reset_configuration(Core& core, const rpc::Value&) {
  // The reset runs under the database lock and its result is answered as it is.
  return with_db(core, [&](storage::Database& db) { return configuration::reset_configuration(db); });
}

Result<Json> run_get_theme(Core& core, const rpc::Value&) {
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    // The outer Result carries a read failure and the inner optional tells whether the key is
    // stored.
    auto stored = data::get_setting(db, data::settings::kTheme.key);
    if (!stored) return fail(std::move(stored).error());
    // A stored id is normalized before it is answered, so a stored "calm-green" is answered as
    // "emerald-canopy". No stored value gives the default id.
    return Json(*stored ? theme::normalize_theme_id(**stored) : theme::kDefaultThemeId);
  });
}

Result<Json> run_set_theme(Core& core, const rpc::Value& args) {
  // The requested theme may arrive as "theme" or as "themeId"; without either, the command fails
  // before the lock is taken.
  auto requested = rpc::arg_str_either(args, "theme", "themeId");
  if (!requested) return fail(std::move(requested).error());
  // The id is normalized before it is stored, so the stored value and the answer are both the
  // normalized id, not the raw request.
  const std::string_view id = theme::normalize_theme_id(*requested);
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    if (auto ok = data::set_setting(db, data::settings::kTheme.key, id); !ok) return fail(std::move(ok).error());
    return Json(id);
  });
}

Result<Json> run_ai_remove_provider(Core& core, const rpc::Value& args) {
  // The provider argument is required, and a missing one fails before the lock is taken.
  auto provider = rpc::arg_str(args, "provider");
  if (!provider) return fail(std::move(provider).error());
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    auto message = ai_settings::remove_ai_provider(db, *provider);
    if (!message) return fail(std::move(message).error());
    Json answer = Json::object();
    // The answer uses the statusMessage and statusOk names that page_args reads.
    answer["statusMessage"] = std::move(*message);
    answer["statusOk"] = true;
    return answer;
  });
}

// Each name maps to its handler, and dispatch selects the handler by this name.
constexpr std::array kCommands{
    Command{"ai_remove_provider", &run_ai_remove_provider},
    Command{"get_theme", &run_get_theme},
    Command{"render_configuration_page", &run_render_configuration_page},
    Command{"reset_configuration", &run_reset_configuration},
    Command{"save_configuration", &run_save_configuration},
    Command{"set_theme", &run_set_theme},
};

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const Command> configuration_commands() { return kCommands; }

}  // namespace app
