/*
 * Prepares a page's JSON render answer once, so that each request only concatenates. make checks
 * the slot names in the untranslated document with find_slots and then translates the document. It
 * then walks the slots from the last one backwards, finds each token with rfind in the translated
 * text, and escapes the text between tokens into pieces_. fill later interleaves those pieces with
 * caller values in slots_ order.
 */
#include "internal_pages/answer_template.h"

#include <algorithm>

#include "i18n/localizer.h"
#include "rpc/json_writer.h"

namespace internal_pages {
namespace {

constexpr std::string_view kOpen = "{{", kClose = "}}";

// The slots of `document` in order, as indices into `names`.
Result<std::vector<std::size_t>> find_slots(std::string_view document, std::span<const std::string_view> names) {
  std::vector<std::size_t> slots;
  for (std::size_t open = document.find(kOpen); open != std::string_view::npos;
       open = document.find(kOpen, open + kOpen.size())) {
    const std::size_t close = document.find(kClose, open + kOpen.size());
    if (close == std::string_view::npos) return fail("unclosed page slot at byte " + std::to_string(open));
    const std::string_view name = document.substr(open + kOpen.size(), close - open - kOpen.size());
    const auto known = std::ranges::find(names, name);
    if (known == names.end()) return fail("unknown page slot `" + std::string(name) + "`");
    slots.push_back(static_cast<std::size_t>(known - names.begin()));
    // Setting open to close makes the next search start just after the closing braces, so
    // "{{a}}{{b}}" yields slot 0 and then slot 1.
    open = close;
  }
  return slots;
}

// `text` escaped as the inside of a JSON string; page templates are UTF-8.
std::string escaped(std::string_view text) {
  std::string out;
  // Leaves room for some growth from escaping plus two more characters; 80 bytes of text reserve
  // 92.
  out.reserve(text.size() + text.size() / 8 + 2);
  rpc::append_json_string(out, text);
  return out.substr(1, out.size() - 2);
}

}  // namespace

Result<AnswerTemplate> AnswerTemplate::make(std::string_view document, std::span<const std::string_view> slot_names,
                                            std::optional<std::string_view> lang) {
  auto slots = find_slots(document, slot_names);
  if (!slots) return fail(std::move(slots).error());
  const std::string translated = lang ? i18n::localize_page(document, *lang) : std::string(document);
  AnswerTemplate t;
  t.slots_ = std::move(*slots);
  t.pieces_.resize(t.slots_.size() + 1);
  std::size_t end = translated.size();
  for (std::size_t i = t.slots_.size(); i-- > 0;) {
    const std::string token = std::string(kOpen) + std::string(slot_names[t.slots_[i]]) + std::string(kClose);
    // With end - token.size() as the start limit, rfind only accepts a token that ends at or
    // before end; when end is shorter than the token, nothing can match and the slot counts as
    // lost.
    const std::size_t at = end < token.size() ? std::string::npos : translated.rfind(token, end - token.size());
    if (at == std::string::npos) return fail("page slot `" + std::string(slot_names[t.slots_[i]]) + "` lost in translation");
    t.pieces_[i + 1] = escaped(std::string_view(translated).substr(at + token.size(), end - at - token.size()));
    end = at;
  }
  t.pieces_[0] = escaped(std::string_view(translated).substr(0, end));
  t.pieces_.front().insert(0, R"({"html":")");
  t.pieces_.back() += R"("})";
  for (const std::string& piece : t.pieces_) t.pieces_size_ += piece.size();
  return t;
}

std::string AnswerTemplate::fill(std::span<const std::string_view> values) const {
  std::size_t size = pieces_size_;
  // values is indexed by position in slot_names, so it must hold an entry for every name a slot
  // uses; this sum is the exact size to reserve.
  for (std::size_t slot : slots_) size += values[slot].size();
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    out += pieces_[i];
    out += values[slots_[i]];
  }
  out += pieces_.back();
  return out;
}

}  // namespace internal_pages
