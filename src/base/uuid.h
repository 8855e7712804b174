// Row identifiers: random UUID version 4.
#pragma once

#include <string>

namespace base {

// A new random UUID version 4 in hyphenated lower-case text, from the
// operating system's CSPRNG.
std::string new_uuid_v4();

}  // namespace base
