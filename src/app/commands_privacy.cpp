// Commands of site allowlist, protection settings and content-blocking rules.
#include <array>
#include <optional>
#include <string>

#include "app/arg_helpers.h"
#include "app/command.h"
#include "app/core.h"
#include "app/wire_records.h"
#include "content_blocking/rules.h"
#include "data/allowlist.h"
#include "data/settings.h"
#include "rpc/args.h"
#include "rpc/json.h"

namespace app {
namespace {

using rpc::Json;

// The protection switches as the privacy page and the shell send them.
struct ProtectionChoices {
  // These defaults match the fallbacks in gather_protection_choices: ad blocking on, mode
  // "standard" and fingerprint blocking off.
  bool ad_blocking = true;
  std::string mode = "standard";
  bool fingerprint_blocking = false;
  std::optional<bool> forget_on_quit;  // absent: leave the stored value alone
};

// The member under `name`, or, only when that key is absent, under `short_name`.
const rpc::Value* member_either(const rpc::Value& args, std::string_view name, std::string_view short_name) {
  if (const rpc::Value* v = rpc::arg_member(args, name)) return v;
  return rpc::arg_member(args, short_name);
}

// flag_either gives nullopt only when neither name is present; a present member goes to arg_flag
// and its result is returned.
std::optional<bool> flag_either(const rpc::Value& args, std::string_view name, std::string_view short_name) {
  const rpc::Value* v = member_either(args, name, short_name);
  if (v == nullptr) return std::nullopt;
  return arg_flag(*v);
}

// A long name that is present but not a string gives the default; the short
// name is not consulted then.
std::string mode_either(const rpc::Value& args) {
  const rpc::Value* v = member_either(args, "tracking_protection_mode", "mode");
  // For example, {"mode":"strict"} gives "strict", while
  // {"tracking_protection_mode":1,"mode":"strict"} gives "standard".
  return v != nullptr && v->is_string() ? v->get<std::string>() : "standard";
}

ProtectionChoices gather_protection_choices(const rpc::Value& args) {
  ProtectionChoices choices;
  // Each switch falls back to its default when flag_either yields nothing, while forget_on_quit
  // keeps nullopt so that save_protection skips it.
  choices.ad_blocking = flag_either(args, "ad_blocking_enabled", "ad").value_or(true);
  choices.mode = mode_either(args);
  choices.fingerprint_blocking = flag_either(args, "fingerprint_blocking_enabled", "fp").value_or(false);
  choices.forget_on_quit = flag_either(args, "forget_on_quit", "forget");
  return choices;
}

// Writes the switches in a fixed order and stops at the first failure; what
// was written before it stays.
Result<void> save_protection(storage::Database& db, const ProtectionChoices& choices) {
  namespace settings = data::settings;
  if (auto ok = data::set_flag(db, settings::kAdBlockingEnabled, choices.ad_blocking); !ok) return ok;
  // Any mode other than exactly "strict", such as "Strict" or "off", is stored as "standard".
  const std::string_view mode = choices.mode == "strict" ? "strict" : "standard";
  if (auto ok = data::set_setting(db, settings::kTrackingProtectionMode.key, mode); !ok) return ok;
  if (auto ok = data::set_flag(db, settings::kFingerprintBlockingEnabled, choices.fingerprint_blocking); !ok) {
    return ok;
  }
  // Without a forget choice, the save ends after the first three writes and succeeds.
  if (!choices.forget_on_quit) return {};
  return data::set_flag(db, settings::kForgetOnQuit, *choices.forget_on_quit);
}

Result<content_blocking::RuleSettings> load_rule_settings(storage::Database& db) {
  // The rules need the allowlist text and the ad and fingerprint flags, and the first read that
  // fails fails the command.
  auto allowlist = data::get_text(db, data::settings::kAdBlockAllowlist);
  if (!allowlist) return fail(std::move(allowlist).error());
  auto ad = data::get_flag(db, data::settings::kAdBlockingEnabled);
  if (!ad) return fail(std::move(ad).error());
  auto fp = data::get_flag(db, data::settings::kFingerprintBlockingEnabled);
  if (!fp) return fail(std::move(fp).error());
  // The stored allowlist text is turned into rule exceptions here.
  return content_blocking::RuleSettings{
      .allowlist = data::allowlist_rule_exceptions(*allowlist),
      .ad_blocking = *ad,
      .fingerprint_blocking = *fp,
  };
}

Result<Json> run_is_site_allowlisted(Core& core, const rpc::Value& args) {
  auto host = rpc::arg_str(args, "host");
  if (!host) return fail(std::move(host).error());
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    // is_site_allowlisted returns a plain bool, so this command has no error path once the lock is
    // held.
    return Json(data::is_site_allowlisted(db, *host));
  });
}

Result<Json> run_set_site_allowlisted(Core& core, const rpc::Value& args) {
  auto host = rpc::arg_str(args, "host");
  if (!host) return fail(std::move(host).error());
  // "allowlisted" defaults to false, so a call without it marks the host as not allowlisted.
  const bool allowlisted = rpc::arg_bool(args, "allowlisted", false);
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    if (auto ok = data::set_site_allowlisted(db, *host, allowlisted); !ok) return fail(std::move(ok).error());
    return rpc::sorted_object({{"ok", true}});
  });
}

Result<Json> run_content_block_rules(Core& core, const rpc::Value&) {
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    auto settings = load_rule_settings(db);
    if (!settings) return fail(std::move(settings).error());
    Json rules = Json::array();
    // The rules are built from the current settings on every call, one JSON element per rule.
    for (const auto& rule : content_blocking::build_rules(*settings)) {
      rules.push_back(wire::to_json(rule));
    }
    return rules;
  });
}

Result<Json> run_save_protection(Core& core, const rpc::Value& args) {
  // The arguments are read before the lock is taken, so argument parsing never holds it.
  const ProtectionChoices choices = gather_protection_choices(args);
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    // "saved" is answered only when every write succeeded.
    if (auto ok = save_protection(db, choices); !ok) return fail(std::move(ok).error());
    return rpc::sorted_object({{"saved", true}});
  });
}

Result<Json> run_set_private_mode(Core& core, const rpc::Value& args) {
  // "on" defaults to false, so a call without it turns private mode off. The answer echoes the
  // value that was written.
  const bool on = rpc::arg_bool(args, "on", false);
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    // record_visit reads this same kPrivateMode setting to decide whether it records a visit.
    auto ok = data::set_flag(db, data::settings::kPrivateMode, on);
    if (!ok) return fail(std::move(ok).error());
    return rpc::sorted_object({{"privateMode", on}});
  });
}

// This table maps each command name to its handler for dispatch.
constexpr std::array kCommands{
    Command{"content_block_rules", &run_content_block_rules},
    Command{"is_site_allowlisted", &run_is_site_allowlisted},
    Command{"save_protection", &run_save_protection},
    Command{"set_private_mode", &run_set_private_mode},
    Command{"set_site_allowlisted", &run_set_site_allowlisted},
};

}  // namespace

// The span views the static table.
std::span<const Command> privacy_commands() { return kCommands; }

}  // namespace app
