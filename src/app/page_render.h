// The one path every render_…_page command takes: under the database lock,
// build the page from the stores, translate it into the interface language
// (except pages kept in English) and answer {"html": …}.
#pragma once

#include <string>

#include "app/core.h"
#include "data/settings.h"
#include "internal_pages/render.h"
#include "rpc/json.h"

namespace app {

// `build(db)` reads what the page needs and returns the finished English
// document, or the store's error (then nothing is rendered).
template <class Build>
Result<rpc::Json> render_page(Core& core, internal_pages::Localization localization, Build&& build) {
  return with_db(core, [&](storage::Database& db) -> Result<rpc::Json> {
    Result<std::string> html = build(db);
    if (!html) return fail(std::move(html).error());
    return internal_pages::finish_render(std::move(*html), localization, [&db](std::string_view key) {
      return data::get_setting(db, key);
    });
  });
}

}  // namespace app
