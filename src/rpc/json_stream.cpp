/*
 * Escapes and quotes strings for JsonStream: a byte table sorts the bytes, runs that need no
 * escape are copied in one append, and the first non-ASCII byte triggers one UTF-8 check of the
 * whole text. The stream's keys and string values go through its writer, which is
 * append_json_string by default.
 */
#include "rpc/json_stream.h"

#include <array>

#include "base/text.h"

namespace rpc {
namespace {

// For each byte: 0 copied as is, 1 escaped, 2 not ASCII (copied once the
// whole text is known to be UTF-8).
constexpr std::array<std::uint8_t, 256> kByteClass = [] {
  // Every byte not set below stays 0, so '/' and DEL are copied as is.
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = 1;
  table['"'] = 1;
  table['\\'] = 1;
  for (int c = 0x80; c < 0x100; ++c) table[static_cast<std::size_t>(c)] = 2;
  return table;
}();

void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(escaped, sizeof escaped);
    }
  }
}

}  // namespace

bool append_json_string(std::string& out, std::string_view text) {
  out += '"';
  bool checked_utf8 = false;
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::uint8_t kind = kByteClass[c];
    if (kind == 0) continue;
    // Validity concerns the whole text, so it is checked once, at the first non-ASCII byte.
    if (kind == 2) {
      if (!checked_utf8 && !base::is_valid_utf8(text)) return false;
      checked_utf8 = true;
      continue;
    }
    out.append(text.data() + run, i - run);
    append_escape(out, c);
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
  return true;
}

void JsonStream::attribute_begin(std::string_view key) {
  if (need_comma_) *out_ += ',';
  if (!write_string_(*out_, key)) ok_ = false;
  *out_ += ':';
  // Cleared so that the member's value, which calls separate(), gets no comma after the colon.
  need_comma_ = false;
}

void JsonStream::value(std::string_view text) {
  separate();
  if (!write_string_(*out_, text)) ok_ = false;
}

}  // namespace rpc
