#include "internal_pages/init_embedding.h"

#include "base/base64.h"
#include "rpc/json.h"
#include "rpc/json_writer.h"

namespace internal_pages {

std::string fill_init_placeholder(std::string_view page_template, const rpc::Json& init) {
  return fill_init_placeholder(page_template, Result<std::string>(rpc::to_json_text(init)));
}

std::string fill_init_placeholder(std::string_view page_template,
                                  const Result<std::string>& init_json) {
  const std::string encoded = base::base64_encode(init_json ? std::string_view(*init_json) : "{}");
  std::string out;
  out.reserve(page_template.size() + encoded.size());
  std::size_t copied = 0;
  for (std::size_t at = page_template.find(kInitPlaceholder); at != std::string_view::npos;
       at = page_template.find(kInitPlaceholder, copied)) {
    out.append(page_template.substr(copied, at - copied));
    out += encoded;
    copied = at + kInitPlaceholder.size();
  }
  out.append(page_template.substr(copied));
  return out;
}

}  // namespace internal_pages
