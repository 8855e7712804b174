#include "vault/summary_json.h"

#include <utility>
#include <vector>

#include "rpc/json_writer.h"
#include "vault/entry_store.h"
#include "vault/entry_view.h"

namespace vault {

bool append_summary_json(std::string& out, const VaultEntrySummary& summary) {
  out += "{\"field_count\":";
  out += std::to_string(summary.field_count);
  out += ",\"field_labels\":[";
  for (std::size_t i = 0; i < summary.field_labels.size(); ++i) {
    if (i != 0) out += ',';
    if (!rpc::append_json_string(out, summary.field_labels[i])) return false;
  }
  out += "],\"id\":";
  if (!rpc::append_json_string(out, summary.id)) return false;
  out += ",\"site_url\":";
  if (!rpc::append_json_string(out, summary.site_url)) return false;
  out += ",\"title\":";
  if (!rpc::append_json_string(out, summary.title)) return false;
  out += ",\"updated_at\":";
  if (!rpc::append_json_string(out, summary.updated_at)) return false;
  out += '}';
  return true;
}

// Each summary is written as its row is read, in storage order, into blocks of
// a fixed size (a block that one summary overflows just grows), and the pieces
// are then copied out newest first. Blocks, unlike one growing buffer, are
// never copied to a larger one, so a listing touches little more new memory
// than its own size.
Result<void> append_summaries_json(storage::Database& db, const VaultKey& key, std::string& out,
                                   std::string_view not_utf8) {
  constexpr std::size_t kBlockSize = std::size_t{64} << 10;
  struct Piece {
    std::size_t block, from, size;
  };
  std::vector<std::string> blocks;
  std::vector<Piece> pieces;
  std::size_t total = 0;
  auto order = visit_entries(db, key, [&](const EntryView& view) -> Result<void> {
    if (blocks.empty() || blocks.back().size() >= kBlockSize) blocks.emplace_back().reserve(kBlockSize + 1024);
    std::string& block = blocks.back();
    const std::size_t from = block.size();
    if (!append_summary_json(block, view)) return fail(std::string(not_utf8));
    pieces.push_back({blocks.size() - 1, from, block.size() - from});
    total += block.size() - from;
    return {};
  });
  if (!order) return fail(std::move(order).error());
  // With room for what closes the listing and for the response around it,
  // so that neither copies it again.
  out.reserve(out.size() + total + order->size() + 64);
  for (std::size_t i = 0; i < order->size(); ++i) {
    if (i != 0) out += ',';
    const Piece& piece = pieces[(*order)[i]];
    out.append(blocks[piece.block], piece.from, piece.size);
  }
  return {};
}

}  // namespace vault
