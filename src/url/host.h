// The host of a URL: parsing the text between "//" and the port or path into
// its serialised form.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace url {

// Parses `input` (UTF-8, percent-encoded bytes allowed) as a URL host and
// returns its serialisation:
//  - "[" ... "]": an IPv6 address, written in its canonical compressed form;
//  - `is_opaque` (hosts of non-special schemes such as "foo://h/"): the text
//    itself with C0 controls and non-ASCII bytes percent-encoded;
//  - otherwise a domain, percent-decoded and converted to lower-case ASCII
//    with IDNA (UTS #46, non-transitional); a domain whose last label is a
//    number must be an IPv4 address and is written dotted-decimal.
// Fails on forbidden code points, IDNA errors and malformed addresses.
// `input` must not be empty unless `is_opaque`.
[[nodiscard]] Result<std::string> parse_host(std::string_view input, bool is_opaque);

// URL Standard "domain to ASCII" with beStrict false: UTS #46 ToASCII of a
// UTF-8 domain (non-transitional, CheckBidi and CheckJoiners on, hyphen and
// DNS-length checks off). ASCII input is only lower-cased. Fails when IDNA
// fails, the result is empty or holds a forbidden domain code point.
[[nodiscard]] Result<std::string> domain_to_ascii(std::string_view domain);

// Fails, saying why, when the UTS #46 processor cannot be opened or maps a
// sample international name wrongly: the ICU data it reads is missing from
// the executable. Cheap; the service runs it once before it serves.
[[nodiscard]] Result<void> check_idna_data();

}  // namespace url
