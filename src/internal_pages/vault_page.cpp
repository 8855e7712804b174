/*
 * Builds the vault page data from the store and session, writes it as compact JSON by hand, and
 * embeds its Base64 in an English template. That template is made once from the head, the markup
 * and two scripts. The JSON text is wiped once embedded, since it can carry the edited entry's
 * field values, and a failed write wipes its partial output. render_vault_page_reply emits the
 * command reply directly around a one-slot answer template. decode_vault_payload turns a page
 * payload back into a value and wipes the decoded bytes.
 */
#include "rpc/json.h"
#include "internal_pages/vault_page.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "base/base64.h"
#include "internal_pages/answer_template.h"
#include "internal_pages/document_head.h"
#include "internal_pages/init_embedding.h"
#include "internal_pages_templates.h"
#include "rpc/json_reader.h"
#include "rpc/json_writer.h"
#include "storage/query.h"
#include "vault/cipher.h"
#include "vault/entry_store.h"
#include "vault/keying.h"
#include "vault/summary_json.h"

namespace internal_pages {
namespace {

using namespace vault;

// Serves as the listing's error text for a summary that is not UTF-8, and as the failure of an
// unwritable status message.
constexpr std::string_view kNotUtf8 = "vault page data is not valid UTF-8";

std::string assemble_template() {
  std::string page = document_head(Page::kVault, templates::vault_page_css());
  page += templates::vault_page_html();
  page += "<script>\n";
  page += templates::page_common_js();
  // The shared helpers and the page script sit in two separate script elements.
  page += "</script>\n<script>\n";
  page += templates::vault_page_js();
  page += "</script>\n</body>\n</html>\n";
  return page;
}

Result<std::int64_t> count_entries(storage::Database& db) {
  auto stmt = db.prepare("SELECT COUNT(*) FROM vault_entries");
  if (!stmt) return fail(std::move(stmt).error());
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  // A successful step that yields no row becomes the store's no-rows error.
  if (!*row) return fail(storage::no_rows());
  return stmt->integer(0);
}

// The answer template of the page, kept in English. The template is fixed
// text with its slot once (a test checks it), so a failure is a broken build.
const AnswerTemplate& answer_template() {
  static const AnswerTemplate kAnswer = [] {
    auto made = AnswerTemplate::make(vault_page_template(), kInitSlot, std::nullopt);
    // Exactly one slot is needed: piece(0) and piece(1) are the text before and after it.
    if (!made || made->slot_count() != 1) {
      std::fprintf(stderr, "vault page template: %s\n", made ? "not one init slot" : made.error().c_str());
      std::abort();
    }
    return std::move(*made);
  }();
  return kAnswer;
}

}  // namespace

Result<VaultPageInit> build_vault_page_init(storage::Database& db, VaultSession& session,
                                            std::string status_message, bool status_ok,
                                            std::optional<VaultEntry> edit_entry) {
  auto configured = vault_is_configured(db);
  if (!configured) return fail(std::move(configured).error());
  // Rows are counted whether or not the vault is unlocked, so a locked page still shows the total.
  auto count = count_entries(db);
  if (!count) return fail(std::move(count).error());
  VaultPageInit init;
  init.configured = *configured;
  init.entry_count = *count;
  if (session.is_unlocked()) {
    auto listed = with_vault_key(session, db, [&](const VaultKey& key) {
      return append_summaries_json(db, key, init.entries_json, kNotUtf8, &init.unreadable_ids);
    });
    if (!listed) return fail(std::move(listed).error());
    // Set only after the listing succeeded; a failed listing fails the whole build.
    init.unlocked = true;
  }
  init.edit_entry = std::move(edit_entry);
  init.status_message = std::move(status_message);
  init.status_ok = status_ok;
  return init;
}

Result<std::string> write_vault_page_init(const VaultPageInit& init) {
  std::string out;
  out.reserve(256 + init.entries_json.size());
  out += "{\"configured\":";
  out += init.configured ? "true" : "false";
  out += ",\"unlocked\":";
  out += init.unlocked ? "true" : "false";
  out += ",\"entry_count\":";
  out += std::to_string(init.entry_count);
  out += ",\"entries\":[";
  // entries_json is already comma-separated, so only the brackets are added; an empty text gives
  // [].
  out += init.entries_json;
  out += "],\"unreadable_entry_ids\":";
  append_id_list_json(out, init.unreadable_ids);
  out += ",\"edit_entry\":";
  if (init.edit_entry) {
    if (auto ok = rpc::append_json(out, to_json(*init.edit_entry)); !ok) {
      wipe(out);
      return fail(std::move(ok).error());
    }
  } else {
    out += "null";
  }
  out += ",\"status_message\":";
  if (!rpc::append_json_string(out, init.status_message)) {
    wipe(out);
    return fail(std::string(kNotUtf8));
  }
  out += ",\"status_ok\":";
  out += init.status_ok ? "true" : "false";
  out += '}';
  return out;
}

std::string_view vault_page_template() {
  static const std::string kTemplate = assemble_template();
  return kTemplate;
}

Result<std::string> render_vault_page_html(const VaultPageInit& init) {
  auto json = write_vault_page_init(init);
  if (!json) return fail(std::move(json).error());
  std::string html = fill_init_slot(vault_page_template(), Result<std::string>(*json));
  wipe(*json);  // it may hold the field values of the edited entry
  return html;
}

// The Base64 text needs no escaping in the answer's string.
Result<std::string> render_vault_page_reply(const VaultPageInit& init) {
  auto json = write_vault_page_init(init);
  if (!json) return fail(std::move(json).error());
  const AnswerTemplate& answer = answer_template();
  std::string reply;
  // The Base64 length for n bytes is (n + 2) / 3 * 4: 10 bytes give 12 / 3 * 4 = 16 characters.
  reply.reserve(answer.pieces_size() + (json->size() + 2) / 3 * 4);
  reply += answer.piece(0);
  base::append_base64(reply, *json);
  reply += answer.piece(1);
  wipe(*json);
  return reply;
}

Result<rpc::Value> decode_vault_payload(std::string_view b64) {
  auto bytes = base::base64_decode(b64);
  if (!bytes) return fail(std::move(bytes).error());
  auto doc = rpc::parse_document(*bytes);
  // Wiped before the parse result is checked, so success and failure both erase it.
  wipe(*bytes);  // payloads carry master passwords
  if (!doc) return fail(std::move(doc).error());
  return std::move(doc->value);
}

}  // namespace internal_pages
