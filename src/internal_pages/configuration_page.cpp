/*
 * Renders the configuration page from its JSON page data. build_configuration_html reads init
 * through small type-checked accessors, computes one HTML string per Slot, and fills these into a
 * body template that is built once from the page's HTML. The document head, given the page's CSS,
 * comes first. The script slot embeds init as a JSON literal, followed by the shared page script
 * and then the page's own script. Missing or wrongly typed members fall back to defaults rather
 * than failing.
 */
#include "internal_pages/configuration_page.h"

#include <algorithm>

#include "ai_settings/providers.h"
#include "ai_settings/save_messages.h"
#include "data/settings.h"
#include "i18n/languages.h"
#include "internal_pages/document_head.h"
#include "internal_pages/escape.h"
#include "internal_pages/slot_template.h"
#include "internal_pages_templates.h"
#include "rpc/json.h"
#include "rpc/json_writer.h"

namespace internal_pages {
namespace {

// The enumerators index both slots and kSlotNames, so the two must keep the same order; kSlotCount
// sizes both arrays.
enum Slot : std::size_t {
  kBanner,
  kThemeOptions,
  kAiSavedHidden,
  kAiPills,
  kAiNoneHidden,
  kLanguageButtons,
  kDefaultBrowser,
  kDohUnsupported,
  kDohChecked,
  kDohDisabled,
  kDohResolverOptions,
  kDohCustomUrl,
  kScript,
  kSlotCount,
};

constexpr std::array<std::string_view, kSlotCount> kSlotNames{
    "banner",       "theme_options",   "ai_saved_hidden", "ai_pills",    "ai_none_hidden",
    "language_buttons", "default_browser", "doh_unsupported", "doh_checked", "doh_disabled",
    "doh_resolver_options", "doh_custom_url", "script"};

struct Resolver {
  std::string_view id, label;
};
constexpr std::array<Resolver, 4> kResolvers{{
    {"cloudflare", "Cloudflare (1.1.1.1)"},
    {"quad9", "Quad9 (9.9.9.9)"},
    {"google", "Google (8.8.8.8)"},
    {"custom", "Custom…"},
}};

// A function-local static builds the template on first use and reuses it for every later page.
const SlotTemplate& body_template() {
  static const SlotTemplate kBody(templates::configuration_html(), kSlotNames);
  return kBody;
}

// Returns a pointer into object, valid only while object lives; it is null when object is not an
// object, when the key is absent, or when the value is not a string.
const std::string* string_member(const rpc::Value& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

// is_true and is_false both return false for an absent or non-boolean member, so callers can tell
// an explicit false from no value.
bool is_true(const rpc::Value& object, std::string_view key) {
  if (!object.is_object()) return false;
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

bool is_false(const rpc::Value& object, std::string_view key) {
  if (!object.is_object()) return false;
  const auto it = object.find(key);
  return it != object.end() && it->is_boolean() && !it->get<bool>();
}

std::string banner(const rpc::Value& init) {
  const std::string* message = string_member(init, "statusMessage");
  // Only a known save message becomes a banner; an empty or other text yields an empty slot.
  if (message == nullptr || !ai_settings::save_messages::is_save_message(*message)) return "";
  // Only an explicit statusOk of false marks the banner as an error; true, null or absent all show
  // it as ok.
  return std::string("<p class=\"save-banner ") + (is_false(init, "statusOk") ? "err" : "ok") + "\">" +
         escape_html(*message) + "</p>";
}

std::string theme_options(const rpc::Value& init) {
  const auto themes = init.find("themes");
  if (themes == init.end() || !themes->is_array()) return "";
  const std::string* selected_id = string_member(init, "themeId");
  // Without a themeId string, the setting's absent-value default is the one marked selected.
  const std::string_view selected = selected_id ? std::string_view(*selected_id) : data::settings::kTheme.when_absent;
  std::string out;
  for (const rpc::Value& t : *themes) {
    const std::string* id = string_member(t, "id");
    // Entries without a string id or without any name member are skipped; a name that is not a
    // string falls back to the id, escaped the same way.
    if (id == nullptr || !t.contains("name")) continue;
    const std::string* name = string_member(t, "name");
    out += "<option value=\"" + escape_html(*id) + "\"" + (*id == selected ? " selected" : "") + ">" +
           escape_html(name ? *name : *id) + "</option>";
  }
  return out;
}

std::string ai_pills(const rpc::Value& ready) {
  std::string out;
  for (const ai_settings::Provider& p : ai_settings::kProviders) {
    out += "<span class=\"ai-pill\"";
    if (!is_true(ready, p.id)) out += " hidden";
    out += "><span class=\"ai-pill__name\">";
    out += p.display_name;
    out += "</span><span class=\"ai-pill__tag\">Ready</span><button class=\"ai-pill__remove\" type=\"button\" "
           "data-provider=\"";
    out += p.id;
    out += "\" data-name=\"";
    out += p.display_name;
    out += "\" aria-label=\"Remove\">×</button></span>";
  }
  return out;
}

bool any_ready(const rpc::Value& ready) {
  if (!ready.is_object()) return false;
  // Iterates over the members' values; one boolean true is enough, and non-boolean values are
  // ignored.
  for (const rpc::Value& v : ready) {
    if (v.is_boolean() && v.get<bool>()) return true;
  }
  return false;
}

std::string language_buttons(const rpc::Value& init) {
  const std::string* language = string_member(init, "appLanguage");
  const std::string_view active = language ? std::string_view(*language) : data::settings::kAppLanguage.when_absent;
  std::string out;
  for (const i18n::InterfaceLanguage& l : i18n::kInterfaceLanguages) {
    const std::string code = escape_html(l.code), name = escape_html(l.name);
    out += "<button type=\"button\" class=\"lang-flag";
    if (l.code == active) out += " active";
    out += "\" data-code=\"" + code + "\" title=\"" + name +
           "\"><span class=\"lang-flag__flag\" aria-hidden=\"true\"><span>";
    out += l.flag;
    out += "</span></span><span class=\"lang-flag__label\">" + name + "</span></button>";
  }
  return out;
}

std::string default_browser(const rpc::Value& init) {
  if (is_true(init, "isDefaultBrowser")) return "<p class=\"default-ok\">✓ Orvanta is your default browser.</p>";
  return "<button class=\"btn primary\" id=\"makeDefaultBtn\" type=\"button\">Make Orvanta my default "
         "browser</button>";
}

std::string resolver_options(const rpc::Value& init) {
  const std::string* chosen = string_member(init, "dohResolver");
  std::string out;
  for (const Resolver& r : kResolvers) {
    out += "<option value=\"";
    out += r.id;
    out += "\"";
    // The comparison is exact, so a resolver id written in another case selects no option.
    if (chosen && *chosen == r.id) out += " selected";
    out += ">";
    out += r.label;
    out += "</option>";
  }
  return out;
}

std::string script(const rpc::Value& init) {
  std::string out = "const cfg = ";
  // Uses init as given, not the object fallback from build_configuration_html; the JSON text
  // passes through escape_script_json before it goes into the script.
  out += escape_script_json(rpc::to_json_text(init));
  out += ";\n";
  out += templates::page_common_js();
  out += templates::configuration_js();
  return out;
}

}  // namespace

std::string build_configuration_html(const rpc::Value& init) {
  const rpc::Value no_object = rpc::Value::object();
  // A non-object init is replaced by an empty object, so every accessor below sees an object and
  // falls back to its defaults.
  const rpc::Value& data = init.is_object() ? init : no_object;
  const auto ready_it = data.find("aiReady");
  // A missing aiReady also becomes an empty object, which leaves every pill hidden and shows the
  // no-provider hint.
  const rpc::Value& ready = ready_it != data.end() ? *ready_it : no_object;
  const bool supported = is_true(data, "dohSupported");
  const std::string* custom_url = string_member(data, "dohCustomUrl");

  std::array<std::string, kSlotCount> slots;
  slots[kBanner] = banner(data);
  slots[kThemeOptions] = theme_options(data);
  // The saved label and the none-ready hint get opposite hidden attributes, so exactly one of them
  // shows.
  slots[kAiSavedHidden] = any_ready(ready) ? "" : " hidden";
  slots[kAiPills] = ai_pills(ready);
  slots[kAiNoneHidden] = any_ready(ready) ? " hidden" : "";
  slots[kLanguageButtons] = language_buttons(data);
  slots[kDefaultBrowser] = default_browser(data);
  slots[kDohUnsupported] =
      supported ? ""
                : "<p class=\"hint\" style=\"color:var(--danger)\">Encrypted DNS needs macOS 14 (Sonoma) or later — "
                  "this toggle has no effect on your system.</p>\n";
  slots[kDohChecked] = is_true(data, "dohEnabled") ? " checked" : "";
  slots[kDohDisabled] = supported ? "" : " disabled";
  slots[kDohResolverOptions] = resolver_options(data);
  slots[kDohCustomUrl] = custom_url ? escape_html(*custom_url) : "";
  slots[kScript] = script(init);

  std::string out = document_head(Page::kConfiguration, templates::configuration_css());
  out += body_template().fill(slots);
  return out;
}

}  // namespace internal_pages
