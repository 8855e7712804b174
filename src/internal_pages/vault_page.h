// The vault page: its page data (INIT), the finished document, and the
// decoder of the payloads its actions carry. The page is always English.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "rpc/json_fwd.h"
#include "storage/database.h"
#include "vault/entry.h"
#include "vault/session.h"

namespace internal_pages {

// What the page shows at load.
struct VaultPageInit {
  bool configured = false;
  bool unlocked = false;  // the entries could be listed under the held key
  std::int64_t entry_count = 0;  // rows in vault_entries, counted even when locked
  std::string entries_json;  // the summaries newest first, comma-separated JSON; empty when locked
  std::vector<std::string> unreadable_ids;  // rows that could not be read under the key, newest first
  std::optional<vault::VaultEntry> edit_entry;  // opened in the editor at load
  std::string status_message;
  bool status_ok = true;
};

// Reads whether the vault is configured, counts the rows and, when the
// session holds a key, lists the entries under it. A locked or poisoned
// session gives `unlocked` false and no entries. A row that cannot be read
// under the key is not listed; its id goes to `unreadable_ids`. Fails with
// the store's error, or with the listing's error when the vault is unlocked
// ("Vault is locked" when the key went meanwhile).
Result<VaultPageInit> build_vault_page_init(storage::Database& db, vault::VaultSession& session,
                                            std::string status_message, bool status_ok,
                                            std::optional<vault::VaultEntry> edit_entry);

// INIT as compact JSON, members in the order of VaultPageInit; entries and
// the edited entry as the commands write them (members sorted by key). Fails
// when a text is not valid UTF-8.
Result<std::string> write_vault_page_init(const VaultPageInit& init);

// The page template: document head, markup and scripts, with the slot
// `{{init_b64}}` once.
std::string_view vault_page_template();

// The finished document: the template with the slot filled with the Base64
// of write_vault_page_init's text.
Result<std::string> render_vault_page_html(const VaultPageInit& init);

// The command result {"html": <render_vault_page_html>} as compact JSON
// text, written without building the document twice: the page's answer
// template is made once and the Base64 text needs no escaping.
Result<std::string> render_vault_page_reply(const VaultPageInit& init);

// A payload of the page: `b64` in strict standard Base64 (padding required
// and canonical, no white space), whose bytes are exactly one JSON text.
// Errors are the decoder's or the JSON reader's message, without a prefix.
Result<rpc::Value> decode_vault_payload(std::string_view b64);

}  // namespace internal_pages
