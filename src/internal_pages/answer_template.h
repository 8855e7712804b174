// The render answer {"html": "…"} of a page, prepared once: the document,
// translated, split at its named slots and escaped as the inside of the
// answer's JSON string. Answering is then appending the pieces and what goes
// into the slots, with no second pass over the page.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace internal_pages {

class AnswerTemplate {
 public:
  // Splits `document` at every `{{name}}`, where each name must be one of
  // `slot_names` (a slot may occur more than once). With a language, the
  // document is translated into it first; the slots are found from the end
  // of the translated text, so a `{{…}}` written into its head (an unknown
  // language code) is left as text. Fails on an unknown or unclosed slot
  // name, naming it.
  static Result<AnswerTemplate> make(std::string_view document, std::span<const std::string_view> slot_names,
                                     std::optional<std::string_view> lang);

  // How many slots the document holds, in document order.
  std::size_t slot_count() const { return slots_.size(); }
  // The index in `slot_names` of the slot after piece `i`.
  std::size_t slot(std::size_t i) const { return slots_[i]; }
  // The escaped text before slot `i`, or after the last slot for
  // i == slot_count(). The first starts with `{"html":"`, the last ends with
  // `"}`.
  const std::string& piece(std::size_t i) const { return pieces_[i]; }
  // The size of all pieces together.
  std::size_t pieces_size() const { return pieces_size_; }

  // The answer with each slot replaced by `values[slot]`, which the caller
  // has already escaped for the answer's string.
  std::string fill(std::span<const std::string_view> values) const;

 private:
  std::vector<std::string> pieces_;
  std::vector<std::size_t> slots_;
  std::size_t pieces_size_ = 0;
};

}  // namespace internal_pages
