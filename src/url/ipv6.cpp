/*
 * Parses the text inside an IPv6 host's brackets into eight 16-bit pieces and writes them back in
 * compressed lower-case hex. parse_ipv6 reads hex pieces left to right, remembers where "::"
 * stood, and finally moves the pieces after it to the end. A dotted tail goes to parse_ipv4_tail,
 * which fills two pieces and must reach the end of the input.
 */
#include "url/ipv6.h"

#include <optional>

#include "base/text.h"

namespace url {
namespace {

// Reads the dotted IPv4 tail starting at `pos` into pieces `piece` and
// `piece + 1`; returns the piece index after it. URL Standard, "IPv6 parser",
// step 6.5.
Result<size_t> parse_ipv4_tail(std::string_view input, size_t pos, size_t piece,
                               Ipv6Address& address) {
  // The tail fills two pieces, so it must start no later than piece 6.
  if (piece > 6) return fail("IPv4 part of IPv6 address too late");
  int numbers_seen = 0;
  while (pos < input.size()) {
    if (numbers_seen > 0) {
      if (input[pos] != '.' || numbers_seen >= 4) return fail("invalid IPv4 part of IPv6 address");
      ++pos;
    }
    if (pos >= input.size() || !base::is_ascii_digit(input[pos])) {
      return fail("invalid IPv4 part of IPv6 address");
    }
    std::optional<int> value;
    while (pos < input.size() && base::is_ascii_digit(input[pos])) {
      const int digit = input[pos] - '0';
      if (!value) value = digit;
      else if (*value == 0) return fail("leading zero in IPv4 part of IPv6 address");
      else value = *value * 10 + digit;
      if (*value > 255) return fail("IPv4 part of IPv6 address out of range");
      ++pos;
    }
    address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *value);
    ++numbers_seen;
    if (numbers_seen == 2 || numbers_seen == 4) ++piece;
  }
  if (numbers_seen != 4) return fail("incomplete IPv4 part of IPv6 address");
  return piece;
}

}  // namespace

// URL Standard, "IPv6 parser".
Result<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  size_t piece = 0;
  std::optional<size_t> compress;
  size_t pos = 0;
  auto at = [&](size_t i) { return i < input.size() ? input[i] : '\0'; };

  if (at(pos) == ':') {
    if (at(pos + 1) != ':') return fail("IPv6 address starts with a single colon");
    pos += 2;
    compress = ++piece;
  }
  while (pos < input.size()) {
    if (piece == 8) return fail("IPv6 address with too many pieces");
    if (input[pos] == ':') {
      if (compress) return fail("IPv6 address with more than one \"::\"");
      ++pos;
      // Moving to the next piece on "::" reserves at least one zero piece. So "1::2:3:4:5:6:7:8"
      // runs out of pieces and fails.
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    size_t length = 0;
    while (length < 4 && base::ascii_hex_value(at(pos)) >= 0) {
      value = value * 0x10 + static_cast<unsigned>(base::ascii_hex_value(at(pos)));
      ++pos;
      ++length;
    }
    if (at(pos) == '.') {
      if (length == 0) return fail("invalid IPv4 part of IPv6 address");
      // Restarts at the digits just read as hex, which the tail reads again as decimal.
      auto next = parse_ipv4_tail(input, pos - length, piece, address);
      if (!next) return fail(std::move(next.error()));
      piece = *next;
      break;
    }
    if (at(pos) == ':') {
      ++pos;
      if (pos >= input.size()) return fail("IPv6 address ends with a single colon");
    } else if (pos < input.size()) {
      return fail("invalid character in IPv6 address");
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return fail("IPv6 address with too few pieces");
  }
  return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  // The first longest run of zero pieces, if it has at least two pieces.
  std::optional<size_t> compress;
  // Starting at 1 with a strict > means a single zero is never compressed, and the first of equal
  // runs wins.
  size_t best_length = 1;
  for (size_t i = 0; i < 8;) {
    size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best_length) {
      compress = i;
      best_length = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < 8; ++i) {
    if (compress && i == *compress) {
      // Inside the address, the previous piece already wrote one colon. i then jumps to the run's
      // last piece, so the loop resumes after the run.
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned nibble = (address[i] >> shift) & 0xF;
      // The shift == 0 case writes one "0" for a zero piece.
      if (nibble != 0 || started || shift == 0) {
        out += kHex[nibble];
        started = true;
      }
    }
    if (i != 7) out += ':';
  }
  return out;
}

}  // namespace url
