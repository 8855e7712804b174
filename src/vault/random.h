// Random bytes for salts and nonces.
#pragma once

#include <cstddef>
#include <string>

#include "base/result.h"

namespace vault {

// `count` bytes from OpenSSL's CSPRNG (seeded by the operating system).
Result<std::string> random_bytes(std::size_t count);

}  // namespace vault
