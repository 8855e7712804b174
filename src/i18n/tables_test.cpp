// Checks of the built-in translation tables: their shape, the example cells
// the pages are known by, and what every translation must keep from its key.
#include "i18n/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "i18n/languages.h"

namespace {

// clang-format off
// The page texts, in the order the page-text table lists them.
const std::vector<std::string> kPageKeys = {
    "General",
    "Default browser",
    "Privacy protection",
    "Security",
    "Extensions",
    "Apply changes",
    "Manifest My Dreams!",
    "Design my manifest page",
    "Search engine",
    "Tab layout",
    "Theme",
    "Chrome behavior",
    "Protection mode",
    "Keep history for (days)",
    "Make Orvanta my default browser",
    "Save configuration",
    "Reset form",
    "Install ClamAV",
    "Install from file...",
    "Update blocklist now",
    "Update ClamAV signatures",
    "Choose your interface language. The change applies immediately.",
    "Open links from other apps in Orvanta.",
    "No bookmarks yet",
    "No matching bookmarks",
    "Open",
    "Remove",
    "Search title, URL, or workspace",
    "Browsing History",
    "Top sites",
    "By domain",
    "Clear",
    "Search history…",
    "Top",
    "Bottom",
    "Left",
    "Right",
    "At a glance",
    "No data yet.",
    "No domains",
    "Standard (recommended)",
    "Strict (may break some sites)",
    "Homepage, search, tabs, theme, and chrome behavior for this profile.",
    "Change browser defaults and appearance for this profile.",
    "Auto-hide chrome when not hovered",
    "Control ad, tracker, and fingerprint blocking for everyday browsing.",
    "Block known ad and tracker hosts",
    "Protection also blocks third-party cookies. Turning it off or on applies after you restart Orvanta.",
    "Blocking uses the EasyList (GPL-3.0) and EasyPrivacy (CC BY-SA 3.0) filter lists.",
    "Both modes make your device harder to recognize: sites see slightly altered graphics and audio. Strict also shows fixed device values, the window instead of the screen, and hides your motion and contrast preferences from scripts. Human checks such as Cloudflare always see real values.",
    "When Orvanta quits",
    "Forget cookies and site data",
    "Signs you out of every site and clears what sites stored, each time you quit. History, bookmarks, saved passwords and extensions are kept.",
    "Block known fingerprinting script hosts",
    "Block known malware and phishing sites",
    "Block known malware and phishing hosts using Orvanta&apos;s local list. Optional ClamAV scans downloads when installed.",
    "Malware and phishing protection, optional download scanning, and definition updates.",
    "Scan downloads with ClamAV (when installed)",
    "Definition updates",
    "Automatically check for updates every 7 days",
    "Malware/phishing lists and ClamAV signatures need regular updates. Orvanta can check every 7 days or you can update manually.",
    "Install signed Orvanta extensions from your computer. Packages must include a valid Ed25519 signature.",
    "Secure DNS (DoH)",
    "Use encrypted DNS-over-HTTPS for this browser",
    "Custom DoH URL",
    "Custom…",
    "Resolve website names over an encrypted HTTPS connection so your DNS lookups aren't visible to your network or ISP. Requires macOS 14 or later.",
    "Encrypted DNS needs macOS 14 (Sonoma) or later — this toggle has no effect on your system.",
    "Automatically clear browsing history",
    "Automatically remove old browsing history on a schedule.",
    "Default is 365 days (1 year).",
    "When enabled, entries older than the retention period are deleted.",
    "Save or reset all settings on this page. Network Tools opens a separate utility.",
    "✓ Orvanta is your default browser.",
    "Orvanta Configuration",
    "Orvanta Bookmarks",
    "Orvanta History",
    "By time period",
    "Last 7 days",
    "Clear all history",
    "Clear history…",
    "Clear options",
    "Clear period",
    "Pages grouped by time, then by site.",
    "Visit counts from your browsing history.",
    "Ads &amp; Trackers",
    "Block ads, trackers and fingerprinting — and see what was blocked.",
    "Block known malware and phishing hosts",
    "Blocked",
    "Clear all",
    "Fingerprint",
    "Global protection",
    "Local malware and phishing blocking plus optional ClamAV download scanning.",
    "Malware",
    "Master ad &amp; tracker blocking",
    "No history saved · address suggestions off",
    "Open a regular website, then reopen this page to manage per-site blocking.",
    "Overview",
    "Privacy &amp; Protection",
    "Private mode",
    "Protection",
    "Refresh",
    "Requests blocked this session",
    "Save settings",
    "Settings",
    "Strict",
    "This site",
    "Threat protection",
    "View blocked",
    "Check domain ownership (WHOIS) and connectivity (PING) from your local machine.",
    "Enter a domain name such as",
    "Enter an IP address or domain, for example",
    "Orvanta Network Tools",
    "No output yet.",
    "Run PING",
    "Run WHOIS",
    "Stop Current Action",
    "WHOIS Lookup",
    "About Orvanta",
    "Check for Updates…",
    "Search logins…",
    "Title A–Z",
    "Site A–Z",
    "Recently updated",
    "Visit",
    "for more information.",
    "Based on total page load time",
    "Excellent",
    "Good",
    "Fair",
    "To be improved",
    "Page contents",
    "Performance",
    "Resource composition",
    "Server",
    "Snapshot captured by Orvanta Inspector · reopen to refresh",
    "🔎 Inspector",
    "Orvanta Vault",
    "Saved logins",
    "No entries yet.",
    "New login",
    "Unlock vault",
    "Lock vault",
    "Locked",
    "Master password",
    "Create master password",
    "Confirm master password",
    "Create vault",
    "Enter your master password to view and edit saved logins.",
    "Unlock",
    "Forgot master password?",
    "Login fields",
    "+ Add field",
    "Label",
    "Value",
    "Type",
    "Text",
    "Secret",
    "Notes &amp; related info",
    "Title",
    "Site URL",
    "Email",
    "Save",
    "Cancel",
    "Delete",
    "Edit",
    "Edit login",
    "Open site",
    "Encrypted stronghold for site logins. Store every field a site needs — username, password, PIN, security answers, and notes — not just a single password pair.",
    "Add as many input fields as the site requires. Label each one the way you see it on the login form.",
    "Reset vault and start over",
    "DELETE MY VAULT",
    "Orvanta cannot recover your password or decrypt saved logins without it. The only option is to",
    "reset the vault",
    "to confirm",
    ", which permanently deletes every saved login. You can then create a new master password.",
    "Ask AI",
    "This is optional. To ask, type a question in the address bar and choose Ask AI, or use Go › Ask AI. The answer comes from an account you create. Orvanta does not have an account and does not pay for the answer.",
    "An API key is a password an AI company gives you. You paste it here once. It stays on this computer. Orvanta uses it only to send your question to that company.",
    "Other (type a name)",
    "Loading the models this key can use…",
    "These are the models this key can use.",
    "Remove this AI and its saved key from this device?",
    "Type the model name.",
    "Recommended",
    "no longer offered",
    "The saved model is no longer offered. The recommended model is selected instead. Click Save configuration to keep it.",
    "Asking a short test question…",
    "Test this AI",
    "Who answers when you use Ask AI.",
    "Provider",
    "Not set up yet",
    "Google Gemini — free for many people",
    "Groq — free to start",
    "Ollama — a program on this computer, free",
    "OpenAI — you pay OpenAI",
    "Anthropic Claude — you pay Anthropic",
    "Mistral — free to try, or you pay Mistral",
    "A model is one version of that AI. The name already filled in is a good start.",
    "Model name",
    "The suggested name is filled in for you.",
    "Get this key from the provider website. It is never sent to the makers of Orvanta.",
    "API key",
    "Paste the key here.",
    "A key is already saved on this device. Leave the box empty to keep it, or paste a new one to replace it.",
    "Clear saved key",
    "Where the program listens on this computer. Leave this as it is unless you changed it.",
    "Address on this computer",
    "You can skip this",
    "Until you choose a provider, Ask AI brings you back to this section. Nothing is sent anywhere.",
    "How to get a free Gemini key",
    "Gemini is Google's AI. Many people can start without paying.",
    "Open the Gemini key page. A Google website opens.",
    "Sign in with a Google account. A Gmail account is enough.",
    "Click Get API key, then Create API key.",
    "Copy the key. Come back here, paste it into API key, and click Save configuration at the bottom.",
    "Leave the model name as it is, unless Google's page tells you to use a different name.",
    "Opens the provider's website.",
    "Open the Gemini key page",
    "How to get a free Groq key",
    "Groq runs AI models for you. A new account can start free.",
    "Open the Groq key page and create a free account.",
    "Click Create API Key.",
    "Copy the key, paste it into API key here, and click Save configuration at the bottom.",
    "Leave the model name as it is, unless Groq's page shows a different one.",
    "Open the Groq key page",
    "How to run a free AI on this computer",
    "Ollama is a free program you install. No API key is needed. The computer must be on, and the answer is made here, not by Orvanta.",
    "Open the Ollama download page and install the app.",
    "Open Ollama and download a model. If you are not sure which one, download llama3.2.",
    "Come back here. Leave the address as it is, type the model name you downloaded into Model name, and click Save configuration at the bottom.",
    "Open the Ollama download page",
    "See models you can download",
    "How to get an OpenAI key",
    "OpenAI is the company behind ChatGPT. It charges the card on your OpenAI account. A new account often cannot answer until a payment method is added.",
    "Open the OpenAI key page and sign in.",
    "Add a payment method if OpenAI asks for one.",
    "Click Create new secret key. Copy it immediately. OpenAI shows a new key only once.",
    "Paste it into API key here and click Save configuration at the bottom.",
    "Open the OpenAI key page",
    "How to get a Claude key",
    "Claude is Anthropic's AI. It charges the card on your Anthropic account.",
    "Open the Anthropic key page and sign in.",
    "Add a payment method if Anthropic asks for one.",
    "Create a key, copy it, paste it into API key here, and click Save configuration at the bottom.",
    "Open the Anthropic key page",
    "How to get a Mistral key",
    "Mistral gives a free trial amount. After that, it charges your Mistral account.",
    "Open the Mistral key page and create an account.",
    "Create an API key.",
    "Open the Mistral key page",
    "Saved on this device",
    "Ready",
    "Nothing is saved yet. Choose an AI, follow the steps, and click Save configuration.",
    "Configuration saved.",
    "Configuration saved. Google Gemini is ready.",
    "Configuration saved. Groq is ready.",
    "Configuration saved. Ollama is ready.",
    "Configuration saved. OpenAI is ready.",
    "Configuration saved. Claude is ready.",
    "Configuration saved. Mistral is ready.",
    "Configuration saved, but Orvanta could not reach Ollama. Install or open the Ollama app, or choose another AI.",
    "Configuration saved. This AI still needs an API key.",
    "The API key was not saved. Paste it again with no spaces or line breaks.",
    "The address was not saved. It must start with http:// or https://.",
    // Texts that page scripts show, and the pages' names, labels and hints
    // added since.
    "Today",
    "This Week",
    "This Month",
    "Last Month",
    "Last 6 Months",
    "This Year",
    "Older",
    "Visit counts for your current search filter.",
    "Pages: {n}",
    "Periods: {n}",
    "Sites: {n}",
    "No matching history",
    "Try another search or clear the filter.",
    "No history yet",
    "Browse the web and your visited pages will appear here.",
    "Clear all browsing history?",
    "Clear history for {name}?",
    "Unknown site",
    "Untitled",
    "Close",
    "Search",
    "Domain",
    "Sort",
    "Group",
    "Date added",
    "Workspace",
    "None",
    "Month added",
    "Tip: press / to search",
    "Bookmarks: {n}",
    "Groups: {n}",
    "Domains: {n}",
    "Filtered: {n}",
    "Added: {date}",
    "Open {title} in a new tab",
    "Remove bookmark",
    "No workspace",
    "Unknown domain",
    "Unknown date",
    "Use Add to Bookmarks to save pages.",
    "On",
    "Overview is view only. There are no toggles here.",
    "Threat protection is ON",
    "Private mode on",
    "All",
    "No blocked requests yet. Orvanta blocks ad and tracker requests as pages load — browse the web and return here to see what was blocked.",
    "Protection on — block known ad and tracker hosts",
    "Protection is ON",
    "Protection is OFF",
    "Private mode is ON",
    "Protected",
    "Allowed (not blocked)",
    "Change in Settings",
    "Allow this site",
    "Protect this site",
    "Known malware hosts are blocked by the list built into this version.",
    "Download scan (ClamAV): ON",
    "Download scan: ON (install ClamAV to activate)",
    "Download scan (ClamAV): OFF",
    "ClamAV ready.",
    "ClamAV ready: {version}.",
    "Installing ClamAV in the background…",
    "ClamAV install failed.",
    "ClamAV is optional. Install it in the background when you want download scanning.",
    "Blocked requests: {n}",
    "Blocked on {site}",
    "Please enter a domain name.",
    "Please enter an IP or domain.",
    "Another action is running. Stop it first.",
    "Running {tool}...",
    "Running {tool} on {target}...",
    "network action",
    "target",
    "Loading...",
    "{tool} completed.",
    "{tool} returned an error.",
    "(empty output)",
    "The Home button opens your manifest page (orvanta://manifest). To open a website instead, enter its address.",
    "Open Privacy &amp; Protection",
    "Saving…",
    "Form reset.",
    "Requesting default browser…",
};

// The menu labels, in the order the menu table lists them.
const std::vector<std::string> kMenuKeys = {
    "File",
    "Edit",
    "Go",
    "Bookmarks",
    "History",
    "Vault",
    "Configuration",
    "View",
    "Window",
    "New Tab",
    "Duplicate Tab",
    "Close Tab",
    "Close All Tabs",
    "Close All Tabs Except Current Tab",
    "New Workspace…",
    "Add to Bookmarks",
    "Print",
    "Print This Page…",
    "Save as PDF (Visible Portion)…",
    "Save as PDF (Full Page)…",
    "Save as PNG (Visible Portion)…",
    "Save as PNG (Full Page)…",
    "Back",
    "Forward",
    "Home",
    "Manage Bookmarks",
    "Add Current Page to Bookmarks",
    "Close Bookmarks Tab",
    "Show History",
    "Close History Tab",
    "Open Vault",
    "Close Vault Tab",
    "Open Configuration",
    "Network Tools",
    "Make this Default browser",
    "On by default",
    "Ask each launch",
    "Off",
    "Address Suggestions",
    "Language",
    "Reload Page",
    "View Source",
    "Show Inspector",
    "Close Inspector",
    "Focus Address Bar",
    "Inspector",
    "Auto-Hide Chrome",
    "Tabs on Top",
    "Tabs on Bottom",
    "Tabs on Left",
    "Tabs on Right",
    "About Orvanta",
    "Check for Updates…",
    "Prefer Layout",
    "Themes",
};
// clang-format on

struct Table {
  // The table's file name, used to label failures.
  const char* name;
  // Refers to the function-local static returned by the accessor, so it stays valid for the whole
  // run.
  const i18n::TranslationTable& table;
  // The expected keys, in the exact order the table must list them.
  const std::vector<std::string>& keys;
};

// Calling the accessors here parses both built-in tables while this file's globals are
// initialised, before any test runs.
const Table kTables[] = {
    {"page_text.tsv", i18n::page_text_table(), kPageKeys},
    {"menu_labels.tsv", i18n::menu_label_table(), kMenuKeys},
};

// Precondition: code must be a translation code, because the returned optional is dereferenced
// directly.
std::size_t column(std::string_view code) { return *i18n::translation_column(code); }

// Calls `check(key, code, cell)` for every cell of every built-in table.
template <class Check>
void for_each_cell(Check check) {
  // Every row of every built-in table is checked; a failing check does not stop the loop.
  for (const Table& t : kTables) {
    for (const i18n::TranslationRow& row : t.table.rows()) {
      // Column c of a row's cells and entry c of kTranslationCodes name the same language, so one
      // index walks both.
      for (std::size_t c = 0; c < i18n::kTranslationCount; ++c) {
        // Names the table, language code and key, so a failure points at one cell.
        SCOPED_TRACE(std::string(t.name) + " [" + std::string(i18n::kTranslationCodes[c]) + "] " +
                     row.key);
        // The check gets the key as well as the cell, so it can compare what the translation kept
        // from its key.
        check(row.key, i18n::kTranslationCodes[c], row.cells[c]);
      }
    }
  }
}

// The row keys must equal the expected list element by element, so an added, dropped, renamed or
// moved row fails here.
TEST(TablesTest, HoldEveryKeyOnceInOrder) {
  for (const Table& t : kTables) {
    SCOPED_TRACE(t.name);
    std::vector<std::string> keys;
    for (const i18n::TranslationRow& row : t.table.rows()) keys.push_back(row.key);
    EXPECT_EQ(keys, t.keys);
    // A repeated key matters because lookups take the first matching row, so a later duplicate row
    // would never be used.
    const std::set<std::string> unique(keys.begin(), keys.end());
    // Comparing the set size with the list size finds a repeat even where the expected list
    // repeats it too.
    EXPECT_EQ(unique.size(), keys.size()) << "a key repeats";
  }
}

// Each menu-only key must be missing from the page table and present in the menu table. Otherwise
// the page row would be used, or the lookup would find nothing.
TEST(TablesTest, MenuOnlyPageKeysHaveMenuRowsAndNoPageRows) {
  for (std::string_view key : i18n::kMenuOnlyPageKeys) {
    SCOPED_TRACE(key);
    // A page row for one of these keys would take precedence over the menu row.
    EXPECT_EQ(i18n::page_text_table().find(key), nullptr);
    EXPECT_NE(i18n::menu_label_table().find(key), nullptr);
  }
}

// Pins a few known cells in several scripts, so a shifted column or a wrong encoding shows up as a
// mismatch.
TEST(TablesTest, ShowTheExampleCellsExactly) {
  struct Case {
    // Held by reference; both referenced tables are function-local statics that outlive the test.
    const i18n::TranslationTable& table;
    std::string_view key, code, want;
  };
  const auto& page = i18n::page_text_table();
  const auto& menu = i18n::menu_label_table();
  // Used for both column checks because it mixes a symbol, a product name and sentence
  // punctuation.
  const std::string_view kDefault = "✓ Orvanta is your default browser.";
  const Case cases[] = {
      {page, "General", "es", "General"},
      {page, "General", "fr", "Général"},
      {page, "General", "de", "Allgemein"},
      {page, "General", "ja", "一般"},
      {page, "General", "ar", "عام"},
      {page, "General", "th", "ทั่วไป"},
      {page, kDefault, "es", "✓ Orvanta es tu navegador predeterminado."},
      {page, kDefault, "fr", "✓ Orvanta est votre navigateur par défaut."},
      {page, kDefault, "de", "✓ Orvanta ist dein Standardbrowser."},
      {page, kDefault, "ja", "✓ Orvantaが既定のブラウザです。"},
      {page, kDefault, "ar", "✓ Orvanta هو متصفحك الافتراضي."},
      {page, kDefault, "th", "✓ Orvanta เป็นเบราว์เซอร์เริ่มต้นของคุณ"},
      {menu, "File", "es", "Archivo"},
      {menu, "File", "fr", "Fichier"},
      {menu, "File", "de", "Datei"},
      {menu, "File", "ja", "ファイル"},
      {menu, "File", "ar", "ملف"},
      {menu, "File", "vi", "Tệp"},
      {menu, "Off", "es", "Desactivado"},
      {menu, "Off", "de", "Aus"},
      {menu, "Off", "ja", "オフ"},
      {menu, "Off", "tr", "Kapalı"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " [" + std::string(c.code) + "]");
    const i18n::TranslationRow* row = c.table.find(c.key);
    // ASSERT returns from the test on a missing row, so the cases after it are not checked.
    ASSERT_NE(row, nullptr);
    // The code is turned into a column index, so this also checks that each listed code is a
    // translation code.
    EXPECT_EQ(row->cells[column(c.code)], c.want);
  }
}

// True when part occurs anywhere in text, including at the very start; an empty part always counts
// as found.
bool has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Every `&` starts one of the entities the pages use.
bool ampersands_are_entities(std::string_view text) {
  // These are the only entities allowed. A named entity outside this list, such as &nbsp;, counts
  // as a bare &.
  static constexpr std::string_view kEntities[] = {"&amp;", "&apos;", "&quot;",
                                                   "&lt;",  "&gt;",   "&#39;"};
  // Moving on from at+1 checks every &, including one inside another entity's text. Text with no &
  // passes.
  for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
    // For "Ads &amp; Trackers", the & is at 4 and rest is "&amp; Trackers", which matches. "A & B"
    // gives rest "& B", which matches nothing, so the check fails.
    const std::string_view rest = text.substr(at);
    if (std::none_of(std::begin(kEntities), std::end(kEntities),
                     [&](std::string_view e) { return rest.starts_with(e); })) {
      return false;
    }
  }
  return true;
}

// These are the properties the localizer needs to put a cell into markup. A cell that adds <, > or
// " or ends in = is left untranslated, as LocalizerTest shows, so such a cell could never appear
// on a page.
TEST(TablesTest, CellsAreNonEmptyUtf8TextThatFitsInMarkup) {
  for_each_cell([](std::string_view key, std::string_view, std::string_view cell) {
    EXPECT_FALSE(cell.empty());
    // The localizer copies cells into the page as they are, so they must already be valid UTF-8.
    EXPECT_TRUE(base::is_valid_utf8(cell));
    // Cells must not carry their own padding; any spacing around a text comes from the page
    // itself.
    EXPECT_EQ(base::trim_unicode_whitespace(cell), cell) << "leading or trailing white space";
    // Each character is tested on its own, and {&markup, 1} is a one-character view of the loop
    // variable.
    for (const char markup : {'<', '>', '"'}) {
      // A cell may contain a raw markup character only if its key does. The key test below forbids
      // these characters in keys, so no cell can contain them.
      EXPECT_TRUE(has(key, {&markup, 1}) || !has(cell, {&markup, 1})) << "raw " << markup;
    }
    // Also matches a cell that is just =.
    EXPECT_FALSE(cell.ends_with('=')) << "a trailing = could complete an attribute name";
    // A bare & in a cell would be read as the start of an entity.
    EXPECT_TRUE(ampersands_are_entities(cell)) << "a bare & in " << cell;
  });
}

// Walks the expected key lists rather than the rows. HoldEveryKeyOnceInOrder makes these the same
// keys.
TEST(TablesTest, KeysAreUtf8TextThatFitsInMarkup) {
  for (const Table& t : kTables) {
    for (const std::string& key : t.keys) {
      SCOPED_TRACE(key);
      EXPECT_TRUE(base::is_valid_utf8(key));
      // No key may contain <, > or ". This also sets the rule that cells must follow through the
      // has(key, …) test above.
      EXPECT_EQ(key.find_first_of("<>\""), std::string::npos);
      EXPECT_TRUE(ampersands_are_entities(key));
    }
  }
}

// Names, symbols and numbers are the same in every language.
TEST(TablesTest, CellsKeepNamesSymbolsAndNumbersOfTheirKey) {
  // Substrings that must survive translation unchanged whenever a key contains them, including
  // protocols, a model name, licence names and symbols.
  static constexpr std::string_view kKept[] = {
      "Orvanta", "ClamAV", "EasyList", "EasyPrivacy", "Cloudflare", "Ollama",  "OpenAI",
      "Gemini",  "Groq",   "Mistral",  "Anthropic",   "Claude",     "ChatGPT", "Google",
      "Gmail",   "WHOIS",  "PING",     "DoH",         "DNS",        "HTTPS",   "Ed25519",
      "macOS",   "API",    "http://",  "https://",    "llama3.2",   "GPL-3.0", "CC BY-SA 3.0",
      "✓",       "🔎",      "…",        "→",           "›",        "orvanta://manifest"};
  // The code argument is not used: the rule holds for every language alike.
  for_each_cell([](std::string_view key, std::string_view, std::string_view cell) {
    for (std::string_view kept : kKept) {
      // This is a plain substring test. DNS is found inside "DNS-over-HTTPS", so one key can
      // require several kept entries.
      if (has(key, kept)) {
        EXPECT_TRUE(has(cell, kept)) << "lost " << kept << ": " << cell;
      }
    }
    // The `{name}` marks a page script fills in.
    for (std::size_t at = key.find('{'); at != std::string_view::npos; at = key.find('{', at + 1)) {
      // The mark runs from { to the next } inclusive. "Running {tool} on {target}..." gives
      // {tool}, then {target}. A { with no } yields the rest of the key, because npos + 1 wraps to
      // zero and substr clamps the length.
      const std::string_view mark = key.substr(at, key.find('}', at) + 1 - at);
      EXPECT_TRUE(has(cell, mark)) << "lost " << mark << ": " << cell;
    }
    // Finds each run of digits and dots, trims trailing dots and requires the run in the cell.
    // "Default is 365 days (1 year)." gives 365 and then 1. "llama3.2" gives 3.2.
    for (std::size_t at = key.find_first_of("0123456789"); at != std::string_view::npos;) {
      // std::min turns npos into the key's length when a number ends the key.
      const std::size_t end = std::min(key.find_first_not_of("0123456789.", at), key.size());
      std::string_view number = key.substr(at, end - at);
      while (number.ends_with('.')) number.remove_suffix(1);
      EXPECT_TRUE(has(cell, number)) << "lost " << number << ": " << cell;
      // Searching resumes after the number, so each run is checked once.
      at = key.find_first_of("0123456789", end);
    }
  });
}

// Right-to-left text is stored in logical order, so it needs no direction
// overrides; a cell written in visual order usually carries them.
TEST(TablesTest, ArabicCellsCarryNoDirectionOverrides) {
  // Only the ar column is checked.
  for_each_cell([](std::string_view, std::string_view code, std::string_view cell) {
    if (code != "ar") return;
    // The UTF-8 forms of the embedding, override and pop controls U+202A to U+202E and of the
    // isolate controls U+2066 to U+2069.
    for (std::string_view control : {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u2066",
                                     "\u2067", "\u2068", "\u2069"}) {
      EXPECT_FALSE(has(cell, control)) << cell;
    }
  });
}

// In languages that are not written in Latin letters, a cell equal to its
// key is an untranslated cell, not a coincidence. The vault reset phrase is
// the exception: it is what the user types to confirm, and may stay English.
TEST(TablesTest, NonLatinLanguagesTranslateEveryCell) {
  // Languages written in non-Latin scripts, where an English cell cannot be a correct translation.
  static const std::set<std::string_view> kNonLatin = {"ja", "ko", "zh-CN", "zh-TW",
                                                       "ru", "ar", "hi",    "th"};
  for_each_cell([](std::string_view key, std::string_view code, std::string_view cell) {
    // The vault reset phrase is the one key allowed to stay English, because the user types it to
    // confirm.
    if (kNonLatin.contains(code) && key != "DELETE MY VAULT") {
      // Applies to every row, so a key made only of a kept name or symbol would still need
      // different text in these languages.
      EXPECT_NE(cell, key);
    }
  });
}

}  // namespace
