// Commands of internal pages: each builds its page under the database lock
// and answers it translated into the interface language.
#include <array>
#include <optional>
#include <string>

#include "app/command.h"
#include "app/core.h"
#include "app/page_render.h"
#include "data/allowlist.h"
#include "data/bookmarks.h"
#include "data/settings.h"
#include "history/visits.h"
#include "internal_pages/list_pages.h"
#include "internal_pages/network_tools_page.h"
#include "internal_pages/privacy_page.h"

namespace app {
namespace {

using internal_pages::Localization;
using rpc::Json;

// The privacy page reads every protection flag as off only for exactly "0",
// private mode included.
Result<internal_pages::ProtectionSettings> load_protection_settings(storage::Database& db) {
  namespace keys = data::settings;
  const data::FlagSetting private_mode{keys::kPrivateMode.key, data::FlagRule::kOffOnlyForZero, false};
  auto ad = data::get_flag(db, keys::kAdBlockingEnabled);
  if (!ad) return fail(std::move(ad).error());
  auto mode = data::get_text(db, keys::kTrackingProtectionMode);
  if (!mode) return fail(std::move(mode).error());
  auto fingerprint = data::get_flag(db, keys::kFingerprintBlockingEnabled);
  if (!fingerprint) return fail(std::move(fingerprint).error());
  auto private_on = data::get_flag(db, private_mode);
  if (!private_on) return fail(std::move(private_on).error());
  auto forget = data::get_flag(db, keys::kForgetOnQuit);
  if (!forget) return fail(std::move(forget).error());
  return internal_pages::ProtectionSettings{.ad_blocking_enabled = *ad,
                                            .tracking_protection_mode = std::move(*mode),
                                            .fingerprint_blocking_enabled = *fingerprint,
                                            .private_mode = *private_on,
                                            .forget_on_quit = *forget};
}

Result<Json> run_render_privacy_page(Core& core, const rpc::Value& args) {
  return render_page(core, Localization::kTranslate, [&](storage::Database& db) -> Result<std::string> {
    const std::string host = internal_pages::privacy_host(args);
    const bool allowlisted = !host.empty() && data::is_site_allowlisted(db, host);
    auto settings = load_protection_settings(db);
    if (!settings) return fail(std::move(settings).error());
    return internal_pages::build_privacy_html(internal_pages::privacy_init(args, *settings, allowlisted));
  });
}

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

// The bookmark rows as list_bookmarks answers them.
Json bookmark_rows(const std::vector<data::BookmarkListItem>& items) {
  Json rows = Json::array();
  for (const auto& b : items) {
    rows.push_back(Json{{"id", b.id},
                        {"workspace_id", optional_text(b.workspace_id)},
                        {"workspace_name", optional_text(b.workspace_name)},
                        {"url", b.url},
                        {"title", b.title},
                        {"created_at", b.created_at}});
  }
  return rows;
}

Result<Json> run_render_history_page(Core& core, const rpc::Value&) {
  return render_page(core, Localization::kTranslate, [](storage::Database& db) -> Result<std::string> {
    auto entries = history::load_browsing_history(db);
    if (!entries) return fail(std::move(entries).error());
    Json rows = Json::array();
    for (const auto& e : *entries) rows.push_back(history::to_json(e));
    return internal_pages::build_history_html(rows);
  });
}

Result<Json> run_render_bookmarks_page(Core& core, const rpc::Value&) {
  return render_page(core, Localization::kTranslate, [](storage::Database& db) -> Result<std::string> {
    auto items = data::list_bookmarks(db);
    if (!items) return fail(std::move(items).error());
    return internal_pages::build_bookmarks_html(bookmark_rows(*items));
  });
}

Result<Json> run_render_network_tools_page(Core& core, const rpc::Value& args) {
  return render_page(core, Localization::kTranslate, [&](storage::Database&) -> Result<std::string> {
    return internal_pages::build_network_tools_html(internal_pages::network_tools_init(args));
  });
}

constexpr std::array kCommands{
    Command{"render_bookmarks_page", &run_render_bookmarks_page},
    Command{"render_history_page", &run_render_history_page},
    Command{"render_network_tools_page", &run_render_network_tools_page},
    Command{"render_privacy_page", &run_render_privacy_page},
};

}  // namespace

std::span<const Command> page_commands() { return kCommands; }

}  // namespace app
