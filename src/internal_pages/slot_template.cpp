/*
 * Splits a template once into pieces of literal text, each followed by a slot index. It fills the
 * template by summing sizes, reserving once and appending pieces and values in order.
 */
#include "internal_pages/slot_template.h"

#include <algorithm>

namespace internal_pages {

SlotTemplate::SlotTemplate(std::string_view text, std::span<const std::string_view> slot_names) {
  std::size_t literal_from = 0, search_from = 0;
  while (true) {
    const std::size_t open = text.find("{{", search_from);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find("}}", open + 2);
    if (close == std::string_view::npos) break;
    const std::string_view name = text.substr(open + 2, close - open - 2);
    const auto known = std::ranges::find(slot_names, name);
    if (known == slot_names.end()) {
      // An unknown name stays in the literal run; searching resumes just past its "{{", so
      // "{{x{{a}}" still finds slot a.
      search_from = open + 2;
      continue;
    }
    pieces_.push_back({text.substr(literal_from, open - literal_from),
                       static_cast<std::size_t>(known - slot_names.begin())});
    literal_from = search_from = close + 2;
  }
  // The closing piece carries the rest of the text, including any unclosed "{{", and no slot.
  pieces_.push_back({text.substr(literal_from), kNoSlot});
  for (const Piece& p : pieces_) literal_size_ += p.text.size();
}

std::string SlotTemplate::fill(std::span<const std::string> values) const {
  std::size_t size = literal_size_;
  for (const Piece& p : pieces_) {
    // values must hold an entry for every slot index that occurs.
    if (p.slot != kNoSlot) size += values[p.slot].size();
  }
  std::string out;
  out.reserve(size);
  for (const Piece& p : pieces_) {
    out += p.text;
    if (p.slot != kNoSlot) out += values[p.slot];
  }
  return out;
}

std::size_t SlotTemplate::occurrences(std::size_t index) const {
  return static_cast<std::size_t>(std::ranges::count(pieces_, index, &Piece::slot));
}

}  // namespace internal_pages
