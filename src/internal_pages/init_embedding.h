// Page data embedded as Base64 into a fixed page template.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "rpc/json_fwd.h"

namespace internal_pages {

// The token a fixed template holds where its page data goes, inside the
// script statement `const INIT_B64 = "__INIT_B64__";`.
inline constexpr std::string_view kInitPlaceholder = "__INIT_B64__";

// `page_template` with every occurrence of kInitPlaceholder (left to right,
// non-overlapping) replaced by the Base64 of `init` written as compact JSON.
// A template without the token comes back unchanged.
std::string fill_init_placeholder(std::string_view page_template, const rpc::Json& init);

// The same with the page data already written as JSON text, or the error
// writing it failed with; then the page gets the Base64 of `{}` and starts
// with its defaults.
std::string fill_init_placeholder(std::string_view page_template,
                                  const Result<std::string>& init_json);

}  // namespace internal_pages
