/*
 * Defines page translation by plain string replacement over the whole document. Page-table keys
 * and menu-only keys are sorted longest first, each is translated through the page table with a
 * menu-table fallback, and every replacement sees the output of the ones before it.
 * reference_localize_page then rewrites the root language tag.
 */
#include "i18n/localize_reference.h"

#include <algorithm>
#include <vector>

#include "i18n/menu_labels.h"
#include "i18n/tables.h"

namespace i18n {
namespace {

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  std::size_t copied = 0;
  // The search resumes after the matched text, so matches never overlap and an inserted
  // translation is not rescanned; "aaa" with "aa" changes only the first two bytes.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    out.append(text, copied, at - copied);
    out += to;
    at += from.size();
    copied = at;
  }
  out.append(text, copied);
  text = std::move(out);
}

std::string translation(const std::string& key, std::string_view lang,
                        const TranslationTable& page_text, const TranslationTable& menu_labels) {
  // For "en" or an unknown code there is no column, so only ml is asked.
  const auto column = translation_column(lang);
  if (column) {
    const TranslationRow* row = page_text.find(key);
    if (row != nullptr && !row->cells[*column].empty()) return row->cells[*column];
  }
  return ml(menu_labels, lang, key);
}

}  // namespace

std::string reference_localize_internal_html(std::string_view html, std::string_view lang,
                                             const TranslationTable& page_text,
                                             const TranslationTable& menu_labels) {
  std::string doc(html);
  if (lang == "en") return doc;
  std::vector<std::string> keys;
  for (const TranslationRow& row : page_text.rows()) keys.push_back(row.key);
  for (std::string_view key : kMenuOnlyPageKeys) keys.emplace_back(key);
  // Ties keep page rows before menu-only keys. With es, "Clear all" becomes "Clear" first, and the
  // later "Clear" step turns that into "Borrar".
  std::stable_sort(keys.begin(), keys.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& key : keys) {
    const std::string t = translation(key, lang, page_text, menu_labels);
    if (t == key) continue;
    replace_all(doc, ">" + key + "<", ">" + t + "<");
    replace_all(doc, "> " + key + "<", "> " + t + "<");
    replace_all(doc, "placeholder=\"" + key + "\"", "placeholder=\"" + t + "\"");
    // A plain substring search, so this also rewrites a subtitle value.
    replace_all(doc, "title=\"" + key + "\"", "title=\"" + t + "\"");
    replace_all(doc, "aria-label=\"" + key + "\"", "aria-label=\"" + t + "\"");
  }
  return doc;
}

std::string reference_localize_page(std::string_view html, std::string_view lang,
                                    const TranslationTable& page_text,
                                    const TranslationTable& menu_labels) {
  std::string doc = reference_localize_internal_html(html, lang, page_text, menu_labels);
  if (lang == "en") return doc;
  const std::string root = "<html lang=\"en\">";
  const std::size_t at = doc.find(root);
  if (at == std::string::npos) return doc;
  // Only Arabic gets the right-to-left direction.
  const std::string dir = lang == "ar" ? " dir=\"rtl\"" : "";
  doc.replace(at, root.size(), "<html lang=\"" + std::string(lang) + "\"" + dir + ">");
  return doc;
}

}  // namespace i18n
