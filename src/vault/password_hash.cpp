/*
 * Parses Argon2 PHC strings by splitting on '$' and ',' and checking each field strictly. It then
 * verifies a password by rerunning Argon2 with the decoded parameters and salt and comparing the
 * outputs in constant time.
 */
#include "vault/password_hash.h"

#include <openssl/crypto.h>

#include <charconv>
#include <vector>

#include "base/base64.h"

namespace vault {
namespace {

Failure invalid(std::string_view reason) { return fail("invalid password hash: " + std::string(reason)); }

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  // Empty fields are kept: "$a$b" gives "", "a" and "b", and an empty input gives one empty part.
  for (std::size_t at; (at = s.find(sep)) != std::string_view::npos; s.remove_prefix(at + 1)) {
    parts.push_back(s.substr(0, at));
  }
  parts.push_back(s);
  return parts;
}

// A decimal number without sign or leading zeros that fits in 32 bits.
bool parse_u32(std::string_view text, std::uint32_t& out) {
  // "0" is allowed but "064" is not. from_chars fails on values above 2^32 - 1, and trailing
  // characters fail the end check.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// `part` must read "<name>=<u32>".
bool parse_named(std::string_view part, std::string_view name, std::uint32_t& out) {
  return part.size() > name.size() + 1 && part.starts_with(name) && part[name.size()] == '=' &&
         parse_u32(part.substr(name.size() + 1), out);
}

bool parse_type(std::string_view id, argon2_type& type) {
  if (id == "argon2d") type = Argon2_d;
  else if (id == "argon2i") type = Argon2_i;
  else if (id == "argon2id") type = Argon2_id;
  else return false;
  return true;
}

}  // namespace

Result<PasswordHash> parse_password_hash(std::string_view phc) {
  std::vector<std::string_view> parts = split(phc, '$');
  // "" , id, [v=..], params, salt, hash
  if (parts.size() != 5 && parts.size() != 6) return invalid("expected 5 or 6 '$'-separated parts");
  if (!parts[0].empty()) return invalid("must start with '$'");
  PasswordHash out;
  if (!parse_type(parts[1], out.params.type)) return invalid("unsupported algorithm");
  // next is 3 after a version field and 2 without one, so the later fields are read from the right
  // index either way.
  std::size_t next = 2;
  out.params.version = ARGON2_VERSION_13;
  if (parts.size() == 6) {
    std::uint32_t version = 0;
    if (!parse_named(parts[next++], "v", version)) return invalid("bad version field");
    if (version != ARGON2_VERSION_10 && version != ARGON2_VERSION_13) return invalid("unsupported version");
    out.params.version = version;
  }
  // Exactly three costs, in the order m, t, p.
  const std::vector<std::string_view> costs = split(parts[next++], ',');
  if (costs.size() != 3 || !parse_named(costs[0], "m", out.params.memory_kib) ||
      !parse_named(costs[1], "t", out.params.passes) || !parse_named(costs[2], "p", out.params.lanes)) {
    return invalid("expected parameters m=<kib>,t=<passes>,p=<lanes>");
  }
  // Unpadded decoding, so a hash ending in "==" is refused.
  auto salt = base::base64_decode_unpadded(parts[next++]);
  if (!salt) return invalid("salt: " + salt.error());
  auto hash = base::base64_decode_unpadded(parts[next]);
  if (!hash) return invalid("hash: " + hash.error());
  // The hash length sets the output length verify_password computes, so it must be at least one
  // byte.
  if (hash->empty()) return invalid("empty hash");
  out.salt = std::move(*salt);
  out.hash = std::move(*hash);
  return out;
}

bool verify_password(const PasswordHash& stored, std::string_view password) {
  // The output length is taken from the stored hash, so hashes of any length verify.
  std::vector<std::uint8_t> computed(stored.hash.size());
  const bool ok = run_argon2(stored.params, password, stored.salt, computed).has_value() &&
                  CRYPTO_memcmp(computed.data(), stored.hash.data(), computed.size()) == 0;
  // The computed bytes are wiped on every path, match or not.
  OPENSSL_cleanse(computed.data(), computed.size());
  return ok;
}

}  // namespace vault
