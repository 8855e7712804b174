/*
 * Builds the vault page's initial state and renders it either as a full HTML page or as a JSON
 * reply carrying that HTML. build_page_init gathers configuration, entry count and, when unlocked,
 * the summaries into a VaultPageInit. write_page_init serialises it to a JSON object, and both
 * renderers place that JSON into the cached page template at its placeholders. Buffers that may
 * hold entry data or passwords are wiped once used.
 */
#include "rpc/json.h"
#include "vault/vault_page.h"

#include "base/base64.h"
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
#include "vault_page_templates.h"

namespace vault {
namespace {

// The single error text for any page data that fails UTF-8 checks.
constexpr std::string_view kNotUtf8 = "vault page data is not valid UTF-8";

std::string assemble_template() {
  std::string page = internal_pages::document_head(internal_pages::Page::kVault, templates::vault_page_css());
  page += templates::vault_page_html();
  page += "<script>\n";
  page += internal_pages::templates::page_common_js();
  page += "</script>\n<script>\n";
  page += templates::vault_page_js();
  page += "</script>\n</body>\n</html>\n";
  return page;
}

// COUNT(*) always yields one row; the no_rows failure covers a step that returns none.
Result<std::int64_t> count_entries(storage::Database& db) {
  auto stmt = db.prepare("SELECT COUNT(*) FROM vault_entries");
  if (!stmt) return fail(std::move(stmt).error());
  auto row = stmt->step();
  if (!row) return fail(std::move(row).error());
  if (!*row) return fail(storage::no_rows());
  return stmt->integer(0);
}

// The template split at its placeholders, each piece already escaped as the
// inside of a JSON string.
std::vector<std::string> escaped_template_pieces() {
  // Each occurrence of the placeholder splits the template, so n placeholders give n+1 pieces. A
  // template without one gives a single piece.
  const std::string_view page = page_template();
  const std::string_view token = internal_pages::kInitPlaceholder;
  std::vector<std::string> pieces;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = page.find(token, from);
    const std::string_view piece = page.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    std::string escaped;
    rpc::append_json_string(escaped, piece);  // the template is ASCII and UTF-8
    // Drops the first and last characters, the quotes of the JSON string, keeping only its escaped
    // inside.
    pieces.push_back(escaped.substr(1, escaped.size() - 2));
    if (at == std::string_view::npos) return pieces;
    from = at + token.size();
  }
}

}  // namespace

Result<VaultPageInit> build_page_init(storage::Database& db, VaultSession& session, std::string status_message,
                                      bool status_ok, std::optional<VaultEntry> edit_entry) {
  auto configured = vault_is_configured(db);
  if (!configured) return fail(std::move(configured).error());
  auto count = count_entries(db);
  if (!count) return fail(std::move(count).error());
  VaultPageInit init;
  init.configured = *configured;
  init.entry_count = *count;
  // Summaries are listed only for an unlocked session. Otherwise entries_json stays empty and the
  // page gets "entries":[].
  if (session.is_unlocked()) {
    auto listed = with_vault_key(session, db, [&](const VaultKey& key) {
      return append_summaries_json(db, key, init.entries_json, kNotUtf8, &init.unreadable_ids);
    });
    // A failed listing fails the whole init rather than showing a partial list.
    if (!listed) return fail(std::move(listed).error());
    init.unlocked = true;
  }
  init.edit_entry = std::move(edit_entry);
  init.status_message = std::move(status_message);
  init.status_ok = status_ok;
  return init;
}

Result<std::string> write_page_init(const VaultPageInit& init) {
  std::string out;
  // entries_json is already JSON text, so it is copied in verbatim; 256 covers the fixed members.
  out.reserve(256 + init.entries_json.size());
  out += "{\"configured\":";
  out += init.configured ? "true" : "false";
  out += ",\"unlocked\":";
  out += init.unlocked ? "true" : "false";
  out += ",\"entry_count\":";
  out += std::to_string(init.entry_count);
  out += ",\"entries\":[";
  out += init.entries_json;
  out += "],\"unreadable_entry_ids\":";
  append_id_list_json(out, init.unreadable_ids);
  out += ",\"edit_entry\":";
  if (init.edit_entry) {
    if (auto ok = rpc::append_json(out, to_json(*init.edit_entry)); !ok) {
      // Whatever was written so far may hold entry summaries, so it is wiped before the error is
      // returned.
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

std::string_view page_template() {
  static const std::string kTemplate = assemble_template();
  return kTemplate;
}

Result<std::string> render_page_html(const VaultPageInit& init) {
  auto json = write_page_init(init);
  if (!json) return fail(std::move(json).error());
  // The placeholder is filled from a copy, so the original JSON can still be wiped below.
  std::string html = internal_pages::fill_init_placeholder(page_template(), Result<std::string>(*json));
  wipe(*json);  // it may hold the field values of the edited entry
  return html;
}

Result<std::string> render_page_reply(const VaultPageInit& init) {
  // Built once on first call and reused; the total size feeds the reserve below.
  static const std::vector<std::string> kPieces = escaped_template_pieces();
  static const std::size_t kPiecesSize = [] {
    std::size_t n = 0;
    for (const std::string& piece : kPieces) n += piece.size();
    return n;
  }();
  auto json = write_page_init(init);
  if (!json) return fail(std::move(json).error());
  // The Base64 text is written once, after the first piece, and copied to
  // any further placeholder.
  const std::size_t encoded_size = (json->size() + 2) / 3 * 4;
  std::string reply;
  // 16 covers the {"html":" prefix and the closing "} suffix, plus one Base64 copy for each
  // placeholder (pieces minus one).
  reply.reserve(16 + kPiecesSize + (kPieces.size() - 1) * encoded_size);
  reply += "{\"html\":\"";
  reply += kPieces[0];
  const std::size_t encoded_at = reply.size();
  for (std::size_t i = 1; i < kPieces.size(); ++i) {
    // The first placeholder encodes the JSON; each later one copies those encoded_size characters
    // from encoded_at, avoiding a second encode.
    if (i == 1) base::append_base64(reply, *json);
    else reply.append(reply, encoded_at, encoded_size);
    reply += kPieces[i];
  }
  wipe(*json);
  reply += "\"}";
  return reply;
}

Result<rpc::Value> decode_payload(std::string_view b64) {
  auto bytes = base::base64_decode(b64);
  if (!bytes) return fail(std::move(bytes).error());
  auto doc = rpc::parse_document(*bytes);
  wipe(*bytes);  // payloads carry master passwords
  if (!doc) return fail(std::move(doc).error());
  // The parsed value is moved out of the document.
  return std::move(doc->value);
}

}  // namespace vault
