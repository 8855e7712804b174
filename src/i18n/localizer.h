// Translation of finished internal-page documents into the interface
// language.
//
// A page text is translated only where it stands alone: as the whole text
// between a tag's `>` and the next `<` (optionally after one space), or as
// the whole value of a double-quoted `placeholder`, `title` or `aria-label`
// attribute.
// Texts inside longer runs, and embedded page data (escaped JSON, Base64),
// stay as they are.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/languages.h"
#include "i18n/string_map.h"
#include "i18n/translation_table.h"

namespace i18n {

// The translation of pages with one pair of tables. Immutable after
// construction, so one instance may serve any number of threads.
class Localizer {
 public:
  // Prepares every translation language from the page-text table (whose keys
  // are the page texts, in order) and the menu table (which translates the
  // menu-only page keys and any page key whose cell is empty). Keys are
  // replaced longest first (by bytes; ties keep table order), and a
  // translation that equals a later key is translated again by that key.
  // A key or translation that contains `<`, `>` or `"`, or ends with `=`,
  // could change the markup around it and is left untranslated.
  Localizer(const TranslationTable& page_text, const TranslationTable& menu_labels);

  // `html` with its page texts translated into `lang`. "en" and unknown
  // codes (including "DE" and "pt-br") return `html` unchanged.
  std::string localize_internal_html(std::string_view html, std::string_view lang) const;

  // localize_internal_html, and then, unless `lang` is "en", the first
  // `<html lang="en">` becomes `<html lang="LANG">` (with ` dir="rtl"` for
  // "ar"). Unknown codes are written too, HTML-escaped.
  std::string localize_page(std::string_view html, std::string_view lang) const;

 private:
  // What one language does to a document: the final text for every run and
  // attribute value that some key changes.
  struct Plan {
    StringMap<std::string> text;       // runs between `>` and `<`
    StringMap<std::string> attribute;  // placeholder, title and aria-label values
    // Cheap tests that rule out most runs before a hash lookup: the lengths
    // and the first bytes of the texts the two maps hold.
    std::vector<bool> lengths;
    std::bitset<256> first_bytes;

    bool may_hold(std::string_view run) const {
      return !run.empty() && run.size() < lengths.size() && lengths[run.size()] &&
             first_bytes[static_cast<unsigned char>(run.front())];
    }
    void note(std::string_view run);
  };

  static Plan make_plan(const TranslationTable& page_text, const TranslationTable& menu_labels,
                        std::size_t column);
  static std::string apply(std::string_view html, const Plan& plan);

  std::array<Plan, kTranslationCount> plans_;
};

// The localiser of the built-in tables.
const Localizer& built_in_localizer();

// Translates a page with the built-in tables (see Localizer).
std::string localize_internal_html(std::string_view html, std::string_view lang);

// Translates a page with the built-in tables and marks its language (see
// Localizer).
std::string localize_page(std::string_view html, std::string_view lang);

}  // namespace i18n
