// Commands of the password vault: keying (setup, unlock, lock, reset), the
// encrypted entries and the vault page. Each handler reads its arguments, takes the database
// lock and, where the key is needed, the session lock inside it.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/command.h"
#include "app/core.h"
#include "internal_pages/vault_page.h"
#include "rpc/args.h"
#include "rpc/json.h"
#include "rpc/json_stream.h"
#include "rpc/reply.h"
#include "vault/cipher.h"
#include "vault/entry.h"
#include "vault/entry_store.h"
#include "vault/keying.h"
#include "vault/secret_string.h"
#include "vault/session.h"
#include "vault/summary_json.h"

namespace app {
namespace {

using rpc::Json;

// {"configured": .., "entries": [], "unlocked": .., "unreadable_entry_ids": []}
Json state(bool configured, bool unlocked) {
  Json json = Json::object();
  json["configured"] = configured;
  json["entries"] = Json::array();
  json["unlocked"] = unlocked;
  json["unreadable_entry_ids"] = Json::array();
  return json;
}

// {"configured": .., "entries": [summaries], "unlocked": true,
// "unreadable_entry_ids": [ids]}: the summaries of the readable entries under
// the held key, and beside them the ids of the rows that could not be read,
// so that the shell can offer to delete them. Written as text as the rows
// are read: with many entries, building the answer as a tree and writing it
// again cost several times the decryption itself.
Result<rpc::Reply> listed_state(Core& core, storage::Database& db, bool configured) {
  std::string out;
  rpc::JsonStream json(out);
  json.object_begin();
  json.attribute("configured", configured);
  json.attribute_begin("entries");
  json.array_begin();
  std::vector<std::string> unreadable;
  auto listed = vault::with_vault_key(core.vault(), db, [&](const vault::VaultKey& key) {
    return vault::write_summaries(json, db, key, "vault entry is not valid UTF-8", &unreadable);
  });
  if (!listed) return fail(std::move(listed).error());
  json.array_end();
  json.attribute("unlocked", true);
  json.attribute_begin("unreadable_entry_ids");
  vault::write_id_list(json, unreadable);
  json.object_end();
  return rpc::Reply::written(std::move(out));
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
  const vault::SecretString master{std::move(*password)};
  const vault::SecretString confirm{rpc::arg_str_opt_either(args, "masterPasswordConfirm", "master_password_confirm")
                                        .value_or(master.text())};
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    if (auto ok = vault::setup(db, core.vault(), master.text(), confirm.text()); !ok) return fail(std::move(ok).error());
    return state(true, true);
  });
}

// The listing runs under the key just stored; when it fails the command fails
// although the vault stays unlocked.
Result<rpc::Reply> run_vault_unlock(Core& core, const rpc::Value& args) {
  auto password = rpc::arg_str_either(args, "masterPassword", "master_password");
  if (!password) return fail(std::move(password).error());
  const vault::SecretString master{std::move(*password)};
  return with_db(core, [&](storage::Database& db) -> Result<rpc::Reply> {
    if (auto ok = vault::unlock(db, core.vault(), master.text()); !ok) return fail(std::move(ok).error());
    return listed_state(core, db, true);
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
Result<rpc::Reply> run_vault_get_state(Core& core, const rpc::Value&) {
  const bool unlocked = core.vault().is_unlocked();
  return with_db(core, [&](storage::Database& db) -> Result<rpc::Reply> {
    auto configured = vault::vault_is_configured(db);
    if (!configured) return fail(std::move(configured).error());
    if (!unlocked) return state(*configured, false);
    return listed_state(core, db, *configured);
  });
}

Result<Json> run_vault_get_entry(Core& core, const rpc::Value& args) {
  auto id = rpc::arg_str(args, "id");
  if (!id) return fail(std::move(id).error());
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    return vault::with_vault_key(core.vault(), db, [&](const vault::VaultKey& key) -> Result<Json> {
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
    return vault::with_vault_key(core.vault(), db, [&](const vault::VaultKey& key) -> Result<Json> {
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

// An entry that cannot be loaded (vault locked, unknown id, damaged row)
// leaves the editor closed; a failing listing fails the page. The vault page
// is never translated, and its answer is written directly: the document
// is large and its only variable part, the Base64 page data, needs no
// escaping.
Result<rpc::Reply> run_render_vault_page(Core& core, const rpc::Value& args) {
  std::string status_message = rpc::arg_str_opt(args, "statusMessage").value_or("");
  const bool status_ok = rpc::arg_bool(args, "statusOk", true);
  std::optional<std::string> edit_id = rpc::arg_str_opt(args, "editId");
  if (edit_id && edit_id->empty()) edit_id.reset();
  return with_db(core, [&](storage::Database& db) -> Result<rpc::Reply> {
    std::optional<vault::VaultEntry> edit_entry;
    if (edit_id) {
      auto entry = vault::with_vault_key(core.vault(), db, [&](const vault::VaultKey& key) {
        return vault::load_entry_by_id(db, key, *edit_id);
      });
      if (entry) edit_entry = std::move(*entry);
    }
    auto init = internal_pages::build_vault_page_init(db, core.vault(), std::move(status_message), status_ok, std::move(edit_entry));
    if (!init) return fail(std::move(init).error());
    auto reply = internal_pages::render_vault_page_reply(*init);
    if (!reply) return fail(std::move(reply).error());
    return rpc::Reply::written(std::move(*reply));
  });
}

Result<Json> run_vault_decode_payload(Core&, const rpc::Value& args) {
  auto b64 = rpc::arg_str(args, "b64");
  if (!b64) return fail(std::move(b64).error());
  auto value = internal_pages::decode_vault_payload(*b64);
  if (!value) return fail(std::move(value).error());
  return Json(std::move(*value));
}

constexpr std::array kCommands{
    Command{"render_vault_page", &run_render_vault_page},
    Command{"vault_decode_payload", &run_vault_decode_payload},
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
