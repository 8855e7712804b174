/*
 * Base64-encodes page data as compact JSON and substitutes it into every `{{init_b64}}` slot of a
 * template.
 */
#include "internal_pages/init_embedding.h"

#include "base/base64.h"
#include "internal_pages/slot_template.h"
#include "rpc/json.h"
#include "rpc/json_writer.h"

namespace internal_pages {

std::string fill_init_slot(std::string_view page_template, const rpc::Json& init) {
  return fill_init_slot(page_template, Result<std::string>(rpc::to_json_text(init)));
}

std::string fill_init_slot(std::string_view page_template, const Result<std::string>& init_json) {
  // A failed write encodes `{}` instead, so the page still gets decodable data.
  const std::array<std::string, 1> encoded{base::base64_encode(init_json ? std::string_view(*init_json) : "{}")};
  return SlotTemplate(page_template, kInitSlot).fill(encoded);
}

}  // namespace internal_pages
