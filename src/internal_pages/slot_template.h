// Page templates with named slots: `{{name}}` marks where a builder's text
// goes. The template is split once; filling it is one pass of appends.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace internal_pages {

class SlotTemplate {
 public:
  // Splits `text` at every `{{name}}` whose name is one of `slot_names`; the
  // slot's index in `slot_names` is what fill() takes. Any other `{{…}}` is
  // kept as text. `text` must outlive the template.
  SlotTemplate(std::string_view text, std::span<const std::string_view> slot_names);

  // The template with each slot replaced by `values[index]` (which must hold
  // one text per slot name). The values are not scanned again.
  std::string fill(std::span<const std::string> values) const;

  // How often slot `index` occurs in the template.
  std::size_t occurrences(std::size_t index) const;

 private:
  struct Piece {
    std::string_view text;  // literal text before the slot
    std::size_t slot;       // the slot that follows, or kNoSlot
  };
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

  std::vector<Piece> pieces_;
  std::size_t literal_size_ = 0;
};

}  // namespace internal_pages
