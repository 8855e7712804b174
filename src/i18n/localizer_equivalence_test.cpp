// Holds the single-pass Localizer against the sequential replacements that
// define page translation, on documents that put every key and translation
// into every shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "i18n/localization_corpus.h"
#include "i18n/localize_reference.h"
#include "i18n/localizer.h"
#include "i18n/tables.h"
#include "i18n/test_tables.h"
#include "internal_pages/configuration_page.h"
#include "internal_pages/list_pages.h"
#include "internal_pages/network_tools_page.h"
#include "internal_pages/privacy_page.h"
#include "rpc/json.h"

namespace {

// The texts a document for `lang` should hold: every key (with the menu
// labels) and every translation into `lang` of both tables.
std::vector<std::string> texts_for(const i18n::TranslationTable& page,
                                   const i18n::TranslationTable& menu, std::string_view lang) {
  std::vector<std::string> texts(i18n::kMenuOnlyPageKeys.begin(), i18n::kMenuOnlyPageKeys.end());
  const auto column = i18n::translation_column(lang);
  for (const auto* table : {&page, &menu}) {
    for (const i18n::TranslationRow& row : table->rows()) {
      texts.push_back(row.key);
      if (column) texts.push_back(row.cells[*column]);
    }
  }
  return texts;
}

std::vector<std::string> languages_to_check() {
  std::vector<std::string> langs(i18n::kTranslationCodes.begin(), i18n::kTranslationCodes.end());
  for (const char* odd : {"en", "xx", "DE", "pt-br", ""}) langs.emplace_back(odd);
  return langs;
}

void expect_same_as_reference(const i18n::TranslationTable& page,
                              const i18n::TranslationTable& menu, const i18n::Localizer& localizer,
                              const std::string& doc, const std::string& lang) {
  const std::string want = i18n::reference_localize_page(doc, lang, page, menu);
  const std::string got = localizer.localize_page(doc, lang);
  ASSERT_EQ(got.size(), want.size());
  const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin());
  if (g != got.end()) {
    const std::size_t at = static_cast<std::size_t>(g - got.begin());
    const std::size_t from = at < 80 ? 0 : at - 80;
    FAIL() << "first difference at byte " << at << "\n got: " << got.substr(from, 160)
           << "\nwant: " << want.substr(from, 160);
  }
}

// The configuration page with every optional piece shown: a banner, saved
// providers, the default-browser note and the unsupported-DNS hint.
std::string configuration_page() {
  const rpc::Value init = rpc::Value::parse(R"({
    "aiBaseUrl": "", "aiBases": {"ollama": "http://127.0.0.1:11434"}, "aiKeySaved": true, "aiModel": "llama3.2",
    "aiModels": {"anthropic": "", "gemini": "", "groq": "", "mistral": "", "ollama": "llama3.2", "openai": ""},
    "aiProvider": "ollama",
    "aiReady": {"anthropic": true, "gemini": false, "groq": false, "mistral": false, "ollama": true, "openai": false},
    "appLanguage": "de", "autoHideChrome": true, "dohCustomUrl": "https://dns.example/q", "dohEnabled": true,
    "dohResolver": "custom", "dohSupported": false, "historyAutoClear": true, "historyRetentionDays": 30,
    "homeUrl": "orvanta://manifest", "isDefaultBrowser": true, "searchEngine": "google",
    "statusMessage": "Configuration saved. Ollama is ready.", "statusOk": true, "tabLayout": "top",
    "themeId": "neon-dusk", "themes": [{"id": "orvanta-park", "name": "Orvanta Park"}, {"id": "neon-dusk", "name": "Neon Dusk"}]
  })");
  return internal_pages::build_configuration_html(init);
}

// The built pages, with stored texts that equal page keys (which stay as
// they are inside the embedded data).
std::vector<std::string> built_pages() {
  const rpc::Json history_rows = rpc::Json::array({rpc::Json{
      {"id", "1"}, {"url", "https://www.example.org/a"}, {"title", "Open"}, {"visited_at", "2026-01-04T09:00:00+00:00"},
      {"workspace_id", nullptr}, {"workspace_name", "Remove"}, {"host", "www.example.org"}}});
  const rpc::Json bookmark_rows = rpc::Json::array({rpc::Json{
      {"id", "1"}, {"workspace_id", nullptr}, {"workspace_name", "Clear"}, {"url", "https://example.org/"},
      {"title", "<b>Title</b>"}, {"created_at", "2026-01-04T09:00:00+00:00"}}});
  const rpc::Value privacy_args = rpc::Value::parse(
      R"({"host":"example.org","blocked":[{"url":"https://ads.example/x","reason":"Blocked"}],)"
      R"("statusMessage":"Settings","statusOk":true})");
  const rpc::Value tools_args = rpc::Value::parse(R"({"whoisOutput":"Run WHOIS","globalStatus":"Refresh"})");
  return {internal_pages::build_history_html(history_rows),
          internal_pages::build_history_html(rpc::Json::array()),
          internal_pages::build_bookmarks_html(bookmark_rows),
          internal_pages::build_privacy_html(internal_pages::privacy_init(privacy_args, {}, true)),
          internal_pages::build_network_tools_html(internal_pages::network_tools_init(tools_args))};
}

// The documents the built-in tables are checked on for `lang`: a generated
// corpus of all keys and of the translations into `lang`, and the built
// pages.
std::vector<std::string> documents_for(std::string_view lang) {
  const auto& page = i18n::page_text_table();
  const auto& menu = i18n::menu_label_table();
  std::vector<std::string> docs = built_pages();
  docs.push_back(configuration_page());
  docs.push_back(i18n::make_localization_corpus(texts_for(page, menu, lang), 7, 250'000));
  return docs;
}

TEST(LocalizerEquivalenceTest, BuiltInTablesMatchTheSequentialReplacements) {
  const auto& page = i18n::page_text_table();
  const auto& menu = i18n::menu_label_table();
  for (const std::string& lang : languages_to_check()) {
    SCOPED_TRACE("lang " + lang);
    for (const std::string& doc : documents_for(lang)) {
      expect_same_as_reference(page, menu, i18n::built_in_localizer(), doc, lang);
    }
  }
}

// Tables built to make the order of replacements matter.
class AdversarialTablesTest : public testing::Test {
 protected:
  const i18n::TranslationTable page_ = i18n::make_test_table({
      {"Clear", {{"es", "Borrar"}, {"de", "Leeren"}}},
      {"Clear all", {{"es", "Clear"}, {"de", "Alles leeren"}}},  // equals a later key
      {"Reset", {{"es", "Clear"}, {"de", "Clear all"}}},         // equals an earlier key
      {"Alpha", {{"es", "Omega"}, {"de", "Alpha"}}},             // a cycle with the next row
      {"Omega", {{"es", "Alpha"}, {"de", "Omega"}}},
      {"Go", {{"es", " Go"}, {"de", "Go "}}},  // key after a space
      {"Leader", {{"es", " Lead"}}},
      {" Lead", {{"es", "Guía"}, {"de", "Lead"}}},  // a key starting with a space
      {"Lead", {{"es", "Plomo"}, {"de", " Lead"}}},
      {"Open", {{"es", "Abrir"}, {"de", "Öffnen"}, {"ar", "فتح"}}},
      {"Open site", {{"es", "Open"}, {"de", "Website öffnen"}, {"ar", "فتح الموقع"}}},
      {"Open the site", {{"es", "Open site"}, {"de", "Open"}}},
      {"History", {{"es", "Historia"}, {"de", "Verlauf"}}},  // also a menu-only key
      {"Edit", {{"es", ""}, {"de", ""}}},                    // falls back to the menu table
      {"Save &amp; close", {{"es", "Guardar &amp; cerrar"}, {"de", "Speichern"}}},
      {"title", {{"es", "placeholder"}, {"de", "Titel"}}},
      {"placeholder", {{"es", "title"}}},
  });
  const i18n::TranslationTable menu_ = i18n::make_test_table({
      {"Edit", {{"es", "Editar"}, {"de", "Clear"}}},
      {"History", {{"es", "Historial"}, {"de", "Chronik"}}},
      {"Network Tools", {{"es", "History"}, {"de", "Open the site"}}},
      {"Off", {{"es", "Open"}, {"de", "Aus"}}},
      {"Language", {{"es", "Idioma"}, {"de", " Go"}}},
      {"Configuration", {{"es", "Go"}, {"de", "Configuration"}}},
  });
  const i18n::Localizer localizer_{page_, menu_};
};

TEST_F(AdversarialTablesTest, MatchTheSequentialReplacements) {
  for (const std::string& lang : languages_to_check()) {
    SCOPED_TRACE("lang " + lang);
    std::vector<std::string> texts = texts_for(page_, menu_, lang);
    for (const std::string& t : std::vector<std::string>(texts)) texts.push_back(" " + t);
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      const std::string doc = i18n::make_localization_corpus(texts, seed, 40'000);
      expect_same_as_reference(page_, menu_, localizer_, doc, lang);
    }
  }
}

}  // namespace
