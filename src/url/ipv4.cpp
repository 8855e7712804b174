/*
 * Turns the lenient IPv4 host syntax into a 32-bit address and back into dotted decimal.
 * parse_ipv4 splits the host on dots, reads each part with parse_ipv4_number, then packs the
 * parts. ends_in_number runs the same number reader on the last label alone.
 */
#include "url/ipv4.h"

#include <vector>

#include "base/text.h"

namespace url {
namespace {

// Empty parts are kept and at least one part is always returned. So "1..2" fails later, and back()
// needs no check.
std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

// A digit that is valid in hex but not in the radix gives -1. For example, '9' has hex value 9,
// which is not below 8, so it is rejected in an octal part.
int digit_value(char c, int radix) {
  const int value = base::ascii_hex_value(c);
  return value < radix ? value : -1;
}

// URL Standard, "IPv4 number parser". Values above 2^32 saturate there: any
// such value is out of range for every caller.
Result<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return fail("empty IPv4 part");
  int radix = 10;
  // A bare "0x" leaves no digits and reads as 0. A lone "0" stays decimal, because octal needs a
  // second character.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  // A value clamped at 2^33 still exceeds every limit below. The clamp also keeps value * 16 + 15
  // within 64 bits.
  constexpr std::uint64_t kSaturated = std::uint64_t{1} << 33;
  std::uint64_t value = 0;
  for (char c : input) {
    const int digit = digit_value(c, radix);
    if (digit < 0) return fail("invalid IPv4 part");
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

}  // namespace

Result<std::uint32_t> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_on_dots(input);
  // Only one trailing empty part is dropped, so "1.2.3.4." has four parts. "" keeps its single
  // empty part and fails as an empty number.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return fail("IPv4 address with more than four parts");
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    auto number = parse_ipv4_number(part);
    if (!number) return fail(std::move(number.error()));
    numbers.push_back(*number);
  }
  for (size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return fail("IPv4 part out of range");
  }
  // Earlier parts fill one byte each, and the last part fills the rest. With two parts the limit
  // is 1 << 24, so "1.65535" becomes (1 << 24) + 65535 = 1.0.255.255.
  const std::uint64_t last_limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= last_limit) return fail("IPv4 part out of range");
  std::uint64_t address = numbers.back();
  for (size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out += '.';
  }
  return out;
}

bool ends_in_number(std::string_view input) {
  if (input.ends_with('.')) {
    input.remove_suffix(1);
    if (input.empty()) return false;  // the host was "."
  }
  const size_t dot = input.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  // An all-decimal label counts even when it cannot parse, such as "09".
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_ipv4_number(last).has_value();
}

}  // namespace url
