/*
 * Encodes and strictly decodes standard Base64 using the 64-letter alphabet and a 256-entry
 * reverse table built at compile time. The padded and unpadded decoders each check length and
 * padding first, then share decode_digits, which shifts each letter's 6 bits into an accumulator,
 * emits a byte whenever 8 bits are ready, and refuses leftover bits that are not zero.
 */
#include "base/base64.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>

namespace base {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte outside the alphabet maps to -1, '=' included, so padding that is not stripped fails
// as an invalid character.
constexpr std::array<std::int8_t, 256> make_values() {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  }
  return values;
}
constexpr std::array<std::int8_t, 256> kValues = make_values();

std::string invalid_character(std::string_view text, std::size_t at) {
  return fmt::format("invalid base64 character {:#04x} at offset {}", static_cast<unsigned char>(text[at]), at);
}

// Decodes `text` (alphabet characters only) whose length mod 4 is not 1.
Result<std::string> decode_digits(std::string_view text) {
  std::string out;
  // Enough for unpadded input: 6 letters give 4 bytes and 6/4*3+2 is 5.
  out.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::int8_t v = kValues[static_cast<unsigned char>(text[i])];
    if (v < 0) return fail(invalid_character(text, i));
    // acc is never cleared; unsigned shifts drop the high bits, and only its low bits (fewer than
    // 14) are ever read.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  // Worked example "Zh": Z is 25, h is 33; after two letters 12 bits, one byte is emitted and 4
  // bits remain, the low 4 bits of 33 are 0001, so it fails, while "Zg" (32) leaves 0000 and
  // decodes.
  if ((acc & ((1u << bits) - 1)) != 0) {
    return fail(fmt::format("non-canonical base64: unused bits set at offset {}", text.size() - 1));
  }
  return out;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  append_base64(out, bytes);
  return out;
}

// Written through a pointer into storage sized once: appending character by
// character costs several times more on the large page data.
void append_base64(std::string& out, std::string_view bytes) {
  const std::size_t from = out.size();
  // Four letters per started group of three bytes: 4 bytes take (4+2)/3*4 = 8.
  out.resize(from + (bytes.size() + 2) / 3 * 4);
  char* d = out.data() + from;
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t whole = bytes.size() / 3 * 3;
  for (std::size_t i = 0; i < whole; i += 3, d += 4) {
    const std::uint32_t n = std::uint32_t{s[i]} << 16 | std::uint32_t{s[i + 1]} << 8 | s[i + 2];
    d[0] = kAlphabet[n >> 18];
    d[1] = kAlphabet[(n >> 12) & 63];
    d[2] = kAlphabet[(n >> 6) & 63];
    d[3] = kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - whole;
  if (rest == 0) return;
  // One leftover byte becomes two letters and "==", two leftover bytes three letters and one "=".
  std::uint32_t n = std::uint32_t{s[whole]} << 16;
  if (rest == 2) n |= std::uint32_t{s[whole + 1]} << 8;
  d[0] = kAlphabet[n >> 18];
  d[1] = kAlphabet[(n >> 12) & 63];
  d[2] = rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
  d[3] = '=';
}

Result<std::string> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return fail(fmt::format("invalid base64 length {}", text.size()));
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  const std::string_view digits = text.substr(0, text.size() - padding);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (kValues[static_cast<unsigned char>(digits[i])] < 0) return fail(invalid_character(text, i));
  }
  return decode_digits(digits);
}

Result<std::string> base64_decode_unpadded(std::string_view text) {
  // A length of 1 mod 4 leaves 6 bits, less than a byte; 2 or 3 leave 4 or 2 spare bits, which
  // decode_digits requires to be zero.
  if (text.size() % 4 == 1) return fail(fmt::format("invalid base64 length {}", text.size()));
  return decode_digits(text);
}

}  // namespace base
