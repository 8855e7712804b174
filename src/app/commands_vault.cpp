// Commands of the password vault: keying (setup, unlock, lock, reset) and the
// encrypted entries. Each handler reads its arguments, takes the database
// lock and, where the key is needed, the session lock inside it.
#include <array>
#include <vector>

#include "app/command.h"
#include "app/core.h"
#include "rpc/args.h"
#include "vault/cipher.h"
#include "vault/entry.h"
#include "vault/entry_store.h"
#include "vault/keying.h"
#include "vault/session.h"

namespace app {
namespace {

using rpc::Json;

// A master password read from the request, wiped when the handler ends.
struct Password {
  explicit Password(std::string t) : text(std::move(t)) {}
  Password(const Password&) = delete;
  Password& operator=(const Password&) = delete;
  ~Password() { vault::wipe(text); }
  std::string text;
};

// {"configured": .., "entries": [summaries], "unlocked": ..}
Json state(bool configured, bool unlocked, std::vector<vault::VaultEntrySummary> summaries = {}) {
  Json entries = Json::array();
  auto& list = entries.get_ref<Json::array_t&>();
  list.reserve(summaries.size());
  for (auto& s : summaries) list.push_back(vault::to_json(std::move(s)));
  Json json = Json::object();
  json["configured"] = configured;
  json["entries"] = std::move(entries);
  json["unlocked"] = unlocked;
  return json;
}

Result<std::vector<vault::VaultEntrySummary>> summaries_under_key(Core& core, storage::Database& db) {
  return vault::with_vault_key(core.vault(), [&](const vault::VaultKey& key) {
    return vault::load_all_summaries(db, key);
  });
}

Result<Json> run_vault_is_configured(Core& core, const rpc::Value&) {
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    auto configured = vault::vault_is_configured(db);
    if (!configured) return fail(std::move(configured).error());
    return Json(*configured);
  });
}

Result<Json> run_vault_setup(Core& core, const rpc::Value& args) {
  auto password = rpc::arg_str_either(args, "masterPassword", "master_password");
  if (!password) return fail(std::move(password).error());
  const Password master{std::move(*password)};
  const Password confirm{rpc::arg_str_opt_either(args, "masterPasswordConfirm", "master_password_confirm")
                             .value_or(master.text)};
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    if (auto ok = vault::setup(db, core.vault(), master.text, confirm.text); !ok) return fail(std::move(ok).error());
    return state(true, true);
  });
}

// The listing runs under the key just stored; when it fails the command fails
// although the vault stays unlocked.
Result<Json> run_vault_unlock(Core& core, const rpc::Value& args) {
  auto password = rpc::arg_str_either(args, "masterPassword", "master_password");
  if (!password) return fail(std::move(password).error());
  const Password master{std::move(*password)};
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    if (auto ok = vault::unlock(db, core.vault(), master.text); !ok) return fail(std::move(ok).error());
    auto summaries = summaries_under_key(core, db);
    if (!summaries) return fail(std::move(summaries).error());
    return state(true, true, std::move(*summaries));
  });
}

// Takes only the session lock.
Result<Json> run_vault_lock(Core& core, const rpc::Value&) {
  core.vault().lock();
  Json json = Json::object();
  json["unlocked"] = false;
  return json;
}

Result<Json> run_vault_reset(Core& core, const rpc::Value&) {
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    if (auto ok = vault::reset(db, core.vault()); !ok) return fail(std::move(ok).error());
    return state(false, false);
  });
}

// Whether the vault is unlocked is read before the database lock is taken.
Result<Json> run_vault_get_state(Core& core, const rpc::Value&) {
  const bool unlocked = core.vault().is_unlocked();
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    auto configured = vault::vault_is_configured(db);
    if (!configured) return fail(std::move(configured).error());
    if (!unlocked) return state(*configured, false);
    auto summaries = summaries_under_key(core, db);
    if (!summaries) return fail(std::move(summaries).error());
    return state(*configured, true, std::move(*summaries));
  });
}

Result<Json> run_vault_get_entry(Core& core, const rpc::Value& args) {
  auto id = rpc::arg_str(args, "id");
  if (!id) return fail(std::move(id).error());
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    return vault::with_vault_key(core.vault(), [&](const vault::VaultKey& key) -> Result<Json> {
      auto entry = vault::load_entry_by_id(db, key, *id);
      if (!entry) return fail(std::move(entry).error());
      return vault::to_json(*entry);
    });
  });
}

Result<Json> run_vault_save_entry(Core& core, const rpc::Value& args) {
  const rpc::Value* member = rpc::arg_member(args, "entry");
  if (member == nullptr) return fail("missing required argument `entry`");
  auto entry = vault::decode_entry(*member);
  if (!entry) return fail("bad entry: " + entry.error());
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    return vault::with_vault_key(core.vault(), [&](const vault::VaultKey& key) -> Result<Json> {
      auto saved = vault::upsert_entry(db, key, std::move(*entry));
      if (!saved) return fail(std::move(saved).error());
      return vault::to_json(vault::summarize_entry(*saved));
    });
  });
}

Result<Json> run_vault_delete_entry(Core& core, const rpc::Value& args) {
  auto id = rpc::arg_str(args, "id");
  if (!id) return fail(std::move(id).error());
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    if (auto ok = vault::delete_entry_by_id(db, *id); !ok) return fail(std::move(ok).error());
    Json json = Json::object();
    json["deleted"] = true;
    return json;
  });
}

constexpr std::array kCommands{
    Command{"vault_delete_entry", &run_vault_delete_entry},
    Command{"vault_get_entry", &run_vault_get_entry},
    Command{"vault_get_state", &run_vault_get_state},
    Command{"vault_is_configured", &run_vault_is_configured},
    Command{"vault_lock", &run_vault_lock},
    Command{"vault_reset", &run_vault_reset},
    Command{"vault_save_entry", &run_vault_save_entry},
    Command{"vault_setup", &run_vault_setup},
    Command{"vault_unlock", &run_vault_unlock},
};

}  // namespace

std::span<const Command> vault_commands() { return kCommands; }

}  // namespace app
