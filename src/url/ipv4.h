// IPv4 addresses as URL hosts: the lenient number syntax browsers accept
// ("127.1", "0x7f.0.0.1", "2130706433") and the dotted serialisation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace url {

// Parses an ASCII host as an IPv4 address. Each dot-separated part is
// decimal, octal (leading "0") or hex ("0x"); up to four parts, the last one
// filling the remaining bytes. Fails when a part is not a number or a value
// does not fit.
[[nodiscard]] Result<std::uint32_t> parse_ipv4(std::string_view input);

// "a.b.c.d" in decimal.
std::string serialize_ipv4(std::uint32_t address);

// True when the host's last label (ignoring one trailing dot) is a number in
// the IPv4 syntax; such a host must then parse as an IPv4 address.
bool ends_in_number(std::string_view input);

}  // namespace url
