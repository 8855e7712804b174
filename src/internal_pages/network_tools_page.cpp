/*
 * Builds the network tools page: a fixed template assembled once, with its initial data embedded
 * through the init slot.
 */
#include "internal_pages/network_tools_page.h"

#include "internal_pages/init_embedding.h"
#include "internal_pages/page_assembly.h"
#include "internal_pages_templates.h"
#include "rpc/args.h"
#include "rpc/json.h"

namespace internal_pages {
namespace {

// Assembled once: the template is fixed text.
const std::string& network_tools_template() {
  // A function-local static is initialised once, thread-safely, on the first call.
  static const std::string page =
      assemble_page(Page::kNetworkTools, templates::network_tools_css(), templates::network_tools_html(),
                    "", templates::network_tools_js());
  return page;
}

}  // namespace

rpc::Json network_tools_init(const rpc::Value& args) {
  // A missing string argument becomes the empty string; the boolean arguments below default to
  // true.
  const auto text = [&args](std::string_view key) { return rpc::arg_str_opt(args, key).value_or(""); };
  // Keys are sorted, and the running fields always start false or empty, whatever `args` holds.
  return rpc::sorted_object({
      {"globalOk", rpc::arg_bool(args, "globalOk", true)},
      {"globalStatus", text("globalStatus")},
      {"pingOk", rpc::arg_bool(args, "pingOk", true)},
      {"pingOutput", text("pingOutput")},
      {"pingTarget", text("pingTarget")},
      {"running", false},
      {"runningKind", ""},
      {"runningTarget", ""},
      {"whoisOk", rpc::arg_bool(args, "whoisOk", true)},
      {"whoisOutput", text("whoisOutput")},
      {"whoisTarget", text("whoisTarget")},
  });
}

std::string build_network_tools_html(const rpc::Json& init) {
  // The cached template is const and only read here; each call returns a new filled copy.
  return fill_init_slot(network_tools_template(), init);
}

}  // namespace internal_pages
