// Master-password hashes in the PHC string format for Argon2, as vaults kept
// them before the unlock check existed. Only read and verified, never written.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "vault/key_derivation.h"

namespace vault {

// A parsed "$argon2<d|i|id>[$v=<16|19>]$m=<kib>,t=<passes>,p=<lanes>$<salt>$<hash>"
// string; salt and hash in unpadded standard Base64.
struct PasswordHash {
  Argon2Params params;  // the version is 19 when the string names none
  std::string salt;
  std::string hash;
};

// Parses a PHC string. Errors are lower-case reasons beginning
// "invalid password hash: ".
Result<PasswordHash> parse_password_hash(std::string_view phc);

// True when `password` hashes to `stored.hash` with the parameters, salt and
// output length the string encodes (compared in constant time). Any Argon2
// failure counts as a mismatch.
bool verify_password(const PasswordHash& stored, std::string_view password);

}  // namespace vault
