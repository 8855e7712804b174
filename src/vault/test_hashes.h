// PHC hash strings made with libargon2's own encoder, for tests of the
// legacy unlock path.
#pragma once

#include <argon2.h>

#include <string>
#include <string_view>

namespace vault::testing {

// "$argon2<type>$v=<version>$m=..,t=..,p=..$<salt>$<hash>" for `password`.
inline std::string make_phc(std::string_view password, argon2_type type, std::uint32_t version,
                            std::uint32_t memory_kib = 64, std::uint32_t passes = 2, std::uint32_t lanes = 1,
                            std::string_view salt = "saltsaltsalt", std::size_t hash_len = 32) {
  std::string encoded(256, '\0');
  const int rc = argon2_hash(passes, memory_kib, lanes, password.data(), password.size(), salt.data(), salt.size(),
                             nullptr, hash_len, encoded.data(), encoded.size(), type, version);
  if (rc != ARGON2_OK) return std::string("<argon2 error: ") + argon2_error_message(rc) + ">";
  encoded.resize(encoded.find('\0'));
  return encoded;
}

// `phc` without its "v=..$" part.
inline std::string without_version(std::string phc) {
  const auto at = phc.find("$v=");
  if (at != std::string::npos) phc.erase(at, phc.find('$', at + 1) - at);
  return phc;
}

}  // namespace vault::testing
