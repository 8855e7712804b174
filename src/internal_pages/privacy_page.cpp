/*
 * Builds the privacy page data from render arguments, stored settings and the allowlist answer. It
 * fills that data into a template assembled once from the privacy style, markup and script, with
 * no prelude.
 */
#include "internal_pages/privacy_page.h"

#include "internal_pages/init_embedding.h"
#include "internal_pages/page_assembly.h"
#include "internal_pages_templates.h"
#include "rpc/args.h"
#include "rpc/json.h"

namespace internal_pages {
namespace {

// Assembled once: the template is fixed text.
const std::string& privacy_template() {
  // A function-local static is built on first use, once, even with concurrent callers.
  static const std::string page =
      assemble_page(Page::kPrivacy, templates::privacy_css(), templates::privacy_html(), "",
                    templates::privacy_js());
  return page;
}

}  // namespace

std::string privacy_host(const rpc::Value& args) { return rpc::arg_str_opt(args, "host").value_or(""); }

rpc::Json privacy_init(const rpc::Value& args, const ProtectionSettings& settings,
                       bool site_allowlisted) {
  // Null when `blocked` is absent; otherwise its value is copied as is, of any type.
  const rpc::Value* blocked = rpc::arg_member(args, "blocked");
  return rpc::sorted_object({
      {"adBlockingEnabled", settings.ad_blocking_enabled},
      {"blocked", blocked != nullptr ? rpc::Json(*blocked) : rpc::Json::array()},
      {"clamavInstalled", false},
      {"downloadScanEnabled", false},
      {"fingerprintBlockingEnabled", settings.fingerprint_blocking_enabled},
      {"forgetOnQuit", settings.forget_on_quit},
      {"host", privacy_host(args)},
      {"privateMode", settings.private_mode},
      {"section", rpc::arg_str_opt(args, "section").value_or("")},
      {"siteAllowlisted", site_allowlisted},
      {"statusMessage", rpc::arg_str_opt(args, "statusMessage").value_or("")},
      {"statusOk", rpc::arg_bool(args, "statusOk", true)},
      {"trackingProtectionMode", settings.tracking_protection_mode},
  });
}

std::string build_privacy_html(const rpc::Json& init) {
  return fill_init_slot(privacy_template(), init);
}

}  // namespace internal_pages
