#include "i18n/localizer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/html.h"
#include "i18n/menu_labels.h"
#include "i18n/tables.h"

namespace i18n {
namespace {

// One replacement of the sequence a language applies: every standalone
// occurrence of `key` becomes `translation`.
struct Step {
  std::string key;
  std::string translation;
};

// The page keys in table order followed by the menu-only keys, stably sorted
// by length in bytes, longest first.
std::vector<std::string_view> keys_longest_first(const TranslationTable& page_text) {
  std::vector<std::string_view> keys;
  keys.reserve(page_text.rows().size() + kMenuOnlyPageKeys.size());
  for (const TranslationRow& row : page_text.rows()) keys.push_back(row.key);
  keys.insert(keys.end(), kMenuOnlyPageKeys.begin(), kMenuOnlyPageKeys.end());
  std::ranges::stable_sort(keys, std::ranges::greater{}, &std::string_view::size);
  return keys;
}

std::string translation_of(std::string_view key, const TranslationTable& page_text,
                           const TranslationTable& menu_labels, std::size_t column) {
  const TranslationRow* row = page_text.find(key);
  if (row != nullptr && !row->cells[column].empty()) return row->cells[column];
  return ml(menu_labels, kTranslationCodes[column], key);
}

// True when replacing `text` cannot change which parts of a document are
// tag text or attribute values: it holds none of the characters that delimit
// them, and cannot complete a `title=`, `placeholder=` or `aria-label=` before a quote.
bool keeps_markup(std::string_view text) {
  return text.find_first_of("<>\"") == std::string_view::npos && !text.ends_with('=');
}

std::vector<Step> steps_for(const TranslationTable& page_text, const TranslationTable& menu_labels,
                            std::size_t column) {
  std::vector<Step> steps;
  for (std::string_view key : keys_longest_first(page_text)) {
    std::string translation = translation_of(key, page_text, menu_labels, column);
    if (translation == key || !keeps_markup(key) || !keeps_markup(translation)) continue;
    steps.push_back({std::string(key), std::move(translation)});
  }
  return steps;
}

// Finds, for a text, the steps whose key it is.
class StepIndex {
 public:
  explicit StepIndex(const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) positions_[steps[i].key].push_back(i);
  }

  // The first step at or after `from` whose key is `text`.
  std::optional<std::size_t> first(std::string_view text, std::size_t from) const {
    const auto it = positions_.find(text);
    if (it == positions_.end()) return std::nullopt;
    const auto found = std::ranges::lower_bound(it->second, from);
    if (found == it->second.end()) return std::nullopt;
    return *found;
  }

 private:
  StringMap<std::vector<std::size_t>> positions_;
};

std::optional<std::size_t> earliest(std::optional<std::size_t> a, std::optional<std::size_t> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// What the steps, applied one after another, make of a run of tag text that
// starts as `run`: a step rewrites the run when it is its key, or a space and
// its key, and later steps see the rewritten run.
std::string final_text(std::string run, const std::vector<Step>& steps, const StepIndex& index) {
  std::size_t from = 0;
  while (true) {
    std::optional<std::size_t> next = index.first(run, from);
    if (run.starts_with(' ')) {
      next = earliest(next, index.first(std::string_view(run).substr(1), from));
    }
    if (!next) return run;
    const Step& step = steps[*next];
    if (run == step.key) run = step.translation;
    if (run.starts_with(' ') && std::string_view(run).substr(1) == step.key) {
      run = " " + step.translation;
    }
    from = *next + 1;
  }
}

// The same for a placeholder, title or aria-label value, which a step rewrites only when
// it is exactly its key.
std::string final_attribute(std::string value, const std::vector<Step>& steps,
                            const StepIndex& index) {
  std::size_t from = 0;
  while (const std::optional<std::size_t> next = index.first(value, from)) {
    value = steps[*next].translation;
    from = *next + 1;
  }
  return value;
}

void add_if_changed(StringMap<std::string>& map, std::string from, std::string to) {
  if (from != to) map.insert_or_assign(std::move(from), std::move(to));
}

// True when the quote at the end of `before_quote` opens the value of a
// placeholder, title or aria-label attribute.
bool opens_translated_attribute(std::string_view before_quote) {
  return before_quote.ends_with("title=") || before_quote.ends_with("placeholder=") ||
         before_quote.ends_with("aria-label=");
}

// The language code goes into the attribute escaped: a code is whatever the
// shell stored, and must not be able to add markup to the page.
std::string mark_language(std::string html, std::string_view lang) {
  static constexpr std::string_view kEnglishRoot = "<html lang=\"en\">";
  const std::size_t at = html.find(kEnglishRoot);
  if (at == std::string::npos) return html;
  std::string root = "<html lang=\"" + base::escape_html(lang) + "\"";
  root += lang == "ar" ? " dir=\"rtl\">" : ">";
  html.replace(at, kEnglishRoot.size(), root);
  return html;
}

}  // namespace

Localizer::Plan Localizer::make_plan(const TranslationTable& page_text,
                                     const TranslationTable& menu_labels, std::size_t column) {
  const std::vector<Step> steps = steps_for(page_text, menu_labels, column);
  const StepIndex index(steps);
  Plan plan;
  for (const Step& step : steps) {
    const std::string spaced = " " + step.key;
    add_if_changed(plan.text, step.key, final_text(step.key, steps, index));
    add_if_changed(plan.text, spaced, final_text(spaced, steps, index));
    add_if_changed(plan.attribute, step.key, final_attribute(step.key, steps, index));
  }
  for (const auto* map : {&plan.text, &plan.attribute}) {
    for (const auto& [run, _] : *map) plan.note(run);
  }
  return plan;
}

// Every run between two consecutive delimiters (`<`, `>`, `"`) is looked at
// once. Because no key or translation holds a delimiter, replacing one run
// never changes another run or where the runs are, so looking up each run's
// final text in one pass gives the document the sequential replacements give.
std::string Localizer::apply(std::string_view html, const Plan& plan) {
  std::string out;
  out.reserve(html.size() + html.size() / 4);
  std::size_t copied = 0;  // html[0, copied) is in `out`
  char delimiter = '\0';   // the last delimiter seen
  std::size_t delimiter_at = 0;
  bool in_attribute = false;  // that delimiter opens a translated attribute value
  for (std::size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (c != '<' && c != '>' && c != '"') continue;
    const StringMap<std::string>* map = nullptr;
    if (c == '<' && delimiter == '>') map = &plan.text;
    if (c == '"' && in_attribute) map = &plan.attribute;
    if (map != nullptr) {
      const std::size_t begin = delimiter_at + 1;
      const std::string_view run = html.substr(begin, i - begin);
      const auto found = plan.may_hold(run) ? map->find(run) : map->end();
      if (found != map->end()) {
        out.append(html.substr(copied, begin - copied));
        out.append(found->second);
        copied = i;
      }
    }
    in_attribute = c == '"' && opens_translated_attribute(html.substr(0, i));
    delimiter = c;
    delimiter_at = i;
  }
  out.append(html.substr(copied));
  return out;
}

void Localizer::Plan::note(std::string_view run) {
  if (run.empty()) return;
  if (lengths.size() <= run.size()) lengths.resize(run.size() + 1);
  lengths[run.size()] = true;
  first_bytes.set(static_cast<unsigned char>(run.front()));
}

Localizer::Localizer(const TranslationTable& page_text, const TranslationTable& menu_labels) {
  for (std::size_t column = 0; column < kTranslationCount; ++column) {
    plans_[column] = make_plan(page_text, menu_labels, column);
  }
}

std::string Localizer::localize_internal_html(std::string_view html, std::string_view lang) const {
  const std::optional<std::size_t> column = translation_column(lang);
  if (!column) return std::string(html);
  return apply(html, plans_[*column]);
}

std::string Localizer::localize_page(std::string_view html, std::string_view lang) const {
  std::string result = localize_internal_html(html, lang);
  if (lang == "en") return result;
  return mark_language(std::move(result), lang);
}

const Localizer& built_in_localizer() {
  static const Localizer localizer(page_text_table(), menu_label_table());
  return localizer;
}

std::string localize_internal_html(std::string_view html, std::string_view lang) {
  return built_in_localizer().localize_internal_html(html, lang);
}

std::string localize_page(std::string_view html, std::string_view lang) {
  return built_in_localizer().localize_page(html, lang);
}

}  // namespace i18n
