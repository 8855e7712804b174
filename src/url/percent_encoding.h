// Percent-encode sets and percent-encoding/decoding of the URL Standard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace url {

// A set of ASCII bytes to encode. Every byte at or above 0x80 is encoded by
// every set, so UTF-8 text can be encoded byte by byte.
class PercentEncodeSet {
 public:
  constexpr bool contains(unsigned char byte) const {
    if (byte >= 0x80) return true;
    return ((byte < 64 ? low_ >> byte : high_ >> (byte - 64)) & 1) != 0;
  }

  // This set plus every byte of `bytes` (all ASCII).
  constexpr PercentEncodeSet with(std::string_view bytes) const {
    PercentEncodeSet out = *this;
    for (char c : bytes) out.add(static_cast<unsigned char>(c));
    return out;
  }

  // The C0 control percent-encode set: 0x00-0x1F, 0x7F and above.
  static constexpr PercentEncodeSet c0_controls() {
    PercentEncodeSet out;
    for (unsigned char b = 0; b < 0x20; ++b) out.add(b);
    out.add(0x7F);
    return out;
  }

 private:
  constexpr void add(unsigned char byte) {
    if (byte < 64) low_ |= std::uint64_t{1} << byte;
    else if (byte < 128) high_ |= std::uint64_t{1} << (byte - 64);
  }

  std::uint64_t low_ = 0;
  std::uint64_t high_ = 0;
};

inline constexpr PercentEncodeSet kC0ControlSet = PercentEncodeSet::c0_controls();
inline constexpr PercentEncodeSet kFragmentSet = kC0ControlSet.with(" \"<>`");
inline constexpr PercentEncodeSet kQuerySet = kC0ControlSet.with(" \"#<>");
inline constexpr PercentEncodeSet kSpecialQuerySet = kQuerySet.with("'");
inline constexpr PercentEncodeSet kPathSet = kQuerySet.with("?^`{}");
inline constexpr PercentEncodeSet kUserinfoSet = kPathSet.with("/:;=@[\\]|");
inline constexpr PercentEncodeSet kComponentSet = kUserinfoSet.with("$%&+,");
inline constexpr PercentEncodeSet kFormUrlencodedSet = kComponentSet.with("!'()~");

// How a space that the set encodes is written.
enum class Space { kPercent, kPlus };  // "%20"; "+" (application/x-www-form-urlencoded)

// Appends `byte`, as "%XX" (upper-case hex) when `set` contains it.
inline void append_percent_encoded_byte(std::string& out, unsigned char byte, const PercentEncodeSet& set) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  if (!set.contains(byte)) {
    out += static_cast<char>(byte);
    return;
  }
  const char escaped[] = {'%', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
  out.append(escaped, 3);
}

// Appends `bytes` to `out`, each byte as by append_percent_encoded_byte; with
// Space::kPlus a space is written as "+" instead.
void append_percent_encoded(std::string& out, std::string_view bytes, const PercentEncodeSet& set,
                            Space space = Space::kPercent);

// `bytes` percent-encoded as by append_percent_encoded.
std::string percent_encode(std::string_view bytes, const PercentEncodeSet& set, Space space = Space::kPercent);

// `input` with every "%XX" (two hex digits, either case) replaced by its
// byte; a "%" not followed by two hex digits stays as it is. The result may
// be any byte string, not necessarily UTF-8.
std::string percent_decode(std::string_view input);

}  // namespace url
