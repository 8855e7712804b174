// IPv6 addresses as URL hosts (the text between the brackets).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace url {

using Ipv6Address = std::array<std::uint16_t, 8>;

// Parses the text inside "[...]": hex pieces, at most one "::", optionally
// ending in a dotted IPv4 address. Fails on anything else.
[[nodiscard]] Result<Ipv6Address> parse_ipv6(std::string_view input);

// Lower-case hex pieces with the first longest run of two or more zero pieces
// compressed to "::"; no brackets.
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace url
