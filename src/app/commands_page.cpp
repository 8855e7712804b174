// Commands of internal pages: each builds its page under the database lock
// and answers it translated into the interface language.
#include <array>
#include <optional>
#include <string>

#include "app/command.h"
#include "app/core.h"
#include "app/page_render.h"
#include "app/wire_records.h"
#include "data/allowlist.h"
#include "data/bookmarks.h"
#include "data/settings.h"
#include "history/visits.h"
#include "internal_pages/list_pages.h"
#include "internal_pages/network_tools_page.h"
#include "internal_pages/privacy_page.h"
#include "internal_pages/render.h"
#include "rpc/json.h"
#include "rpc/record_members.h"
#include "rpc/reply.h"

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

// The interface language the list pages are translated into.
Result<std::string> page_language(storage::Database& db) {
  return data::get_text(db, data::settings::kAppLanguage);
}

// The list pages carry hundreds of kilobytes of rows: their answers are
// written as text while the rows are read, instead of building the rows as a
// tree, writing them, translating the whole page and escaping it again.
// `row_bytes(item)` estimates the data of an item's row, which is written
// from its record's `members`, as its to_json is.
template <class Items, class RowBytes, class Members>
Result<rpc::Reply> list_page_answer(storage::Database& db, internal_pages::ListPage page, const Items& items,
                                    RowBytes row_bytes, const Members& members) {
  auto language = page_language(db);
  if (!language) return fail(std::move(language).error());
  std::size_t data_bytes = 0;
  for (const auto& item : items) data_bytes += row_bytes(item);
  internal_pages::ListPageAnswer answer(page, *language, data_bytes);
  for (const auto& item : items) rpc::write_record(answer.rows(), item, members);
  return rpc::Reply::written(std::move(answer).finish());
}

Result<rpc::Reply> run_render_history_page(Core& core, const rpc::Value&) {
  return with_db(core, [](storage::Database& db) -> Result<rpc::Reply> {
    auto entries = history::load_browsing_history(db);
    if (!entries) return fail(std::move(entries).error());
    return list_page_answer(
        db, internal_pages::ListPage::kHistory, *entries,
        [](const history::HistoryEntry& e) { return 160 + e.url.size() + e.title.size() + e.host.size(); },
        wire::kHistoryEntry);
  });
}

Result<rpc::Reply> run_render_bookmarks_page(Core& core, const rpc::Value&) {
  return with_db(core, [](storage::Database& db) -> Result<rpc::Reply> {
    auto items = data::list_bookmarks(db);
    if (!items) return fail(std::move(items).error());
    return list_page_answer(
        db, internal_pages::ListPage::kBookmarks, *items,
        [](const data::BookmarkListItem& b) { return 160 + b.url.size() + b.title.size(); },
        wire::kBookmarkListItem);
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
