// Settings commands: raw access to the key-value store and two shell layout
// helpers.
#include <array>

#include "app/command.h"
#include "app/core.h"
#include "data/settings.h"
#include "rpc/args.h"
#include "rpc/json.h"

namespace app {
namespace {

using rpc::Json;

Result<Json> run_get_setting(Core& core, const rpc::Value& args) {
  // Both key and value must be strings, and a missing one fails before the lock is taken.
  auto key = rpc::arg_str(args, "key");
  if (!key) return fail(std::move(key).error());
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    auto value = data::get_setting(db, *key);
    if (!value) return fail(std::move(value).error());
    // A key that is not stored answers JSON null, and a stored one answers its string.
    return *value ? Json(**value) : Json();
  });
}

Result<Json> run_set_setting(Core& core, const rpc::Value& args) {
  auto key = rpc::arg_str(args, "key");
  if (!key) return fail(std::move(key).error());
  auto value = rpc::arg_str(args, "value");
  if (!value) return fail(std::move(value).error());
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    if (auto ok = data::set_setting(db, *key, *value); !ok) return fail(std::move(ok).error());
    // A successful write answers null.
    return Json();
  });
}

Result<Json> run_get_home_url(Core& core, const rpc::Value&) {
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    // get_text yields a plain string, so this command always answers a string once the read
    // succeeds.
    auto value = data::get_text(db, data::settings::kHomeUrl);
    if (!value) return fail(std::move(value).error());
    return Json(std::move(*value));
  });
}

Result<Json> run_get_tab_layout(Core& core, const rpc::Value&) {
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    auto value = data::get_text(db, data::settings::kTabLayout);
    if (!value) return fail(std::move(value).error());
    // Any stored value other than exactly "bottom", such as "Bottom" or "side", reads back as
    // "top".
    return Json(*value == "bottom" ? "bottom" : "top");
  });
}

Result<Json> run_set_tab_layout(Core& core, const rpc::Value& args) {
  auto layout = rpc::arg_str(args, "layout");
  if (!layout) return fail(std::move(layout).error());
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    // The layout is stored and echoed without a check, so "side" is saved and answered here while
    // get_tab_layout then reports "top".
    if (auto ok = data::set_setting(db, data::settings::kTabLayout.key, *layout); !ok) return fail(std::move(ok).error());
    return Json(*layout);
  });
}

// This table maps each command name to its handler for dispatch.
constexpr std::array kCommands{
    Command{"get_home_url", &run_get_home_url},
    Command{"get_setting", &run_get_setting},
    Command{"get_tab_layout", &run_get_tab_layout},
    Command{"set_setting", &run_set_setting},
    Command{"set_tab_layout", &run_set_tab_layout},
};

}  // namespace

// The span views the static table.
std::span<const Command> settings_commands() { return kCommands; }

}  // namespace app
