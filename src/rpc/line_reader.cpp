/*
 * Frames one received line, and wipes the bytes LineSplitter kept for a split line once that line
 * is handled.
 */
#include "rpc/line_reader.h"

#include <string.h>

#include <utility>

#include "base/text.h"

namespace rpc {

FramedLine frame_line(std::string_view raw) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  if (!base::is_valid_utf8(raw)) return {LineKind::kInvalidUtf8, {}};
  const std::string_view text = base::trim_unicode_whitespace(raw);
  if (text.empty()) return {LineKind::kBlank, {}};
  return {LineKind::kRequest, text};
}

void LineSplitter::clear_pending() {
  // explicit_bzero is not removed by the optimizer, even though the bytes are never read again.
  explicit_bzero(pending_.data(), pending_.size());
  pending_.clear();
}

std::optional<std::string> LineSplitter::take_rest() {
  if (pending_.empty()) return std::nullopt;
  return std::exchange(pending_, {});
}

}  // namespace rpc
