// Page data embedded as Base64 into the `{{init_b64}}` slot of a fixed page
// template.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/result.h"
#include "rpc/json_fwd.h"

namespace internal_pages {

// The slot a fixed template holds where its page data goes, inside the
// script statement `const INIT_B64 = "{{init_b64}}";`.
inline constexpr std::array<std::string_view, 1> kInitSlot{"init_b64"};

// `page_template` with every `{{init_b64}}` replaced by the Base64 of `init`
// written as compact JSON. A template without the slot comes back unchanged.
std::string fill_init_slot(std::string_view page_template, const rpc::Json& init);

// The same with the page data already written as JSON text, or the error
// writing it failed with; then the page gets the Base64 of `{}` and starts
// with its defaults.
std::string fill_init_slot(std::string_view page_template, const Result<std::string>& init_json);

}  // namespace internal_pages
