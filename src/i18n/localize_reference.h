// Page translation written as the plain sequence of whole-document
// replacements that defines it: for every key, longest first, each of its
// four standalone shapes is replaced across the whole document in turn.
// Quadratic and slow; it exists so that tests and benchmarks can hold
// Localizer's single pass against it. Not linked into the service.
#pragma once

#include <string>
#include <string_view>

#include "i18n/translation_table.h"

namespace i18n {

std::string reference_localize_internal_html(std::string_view html, std::string_view lang,
                                             const TranslationTable& page_text,
                                             const TranslationTable& menu_labels);

// As above, then the first `<html lang="en">` rewritten for any `lang`
// other than "en", with the code inserted as it is.
std::string reference_localize_page(std::string_view html, std::string_view lang,
                                    const TranslationTable& page_text,
                                    const TranslationTable& menu_labels);

}  // namespace i18n
