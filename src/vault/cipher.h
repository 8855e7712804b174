// AES-256-GCM under the vault key: a 12-byte nonce, the 16-byte tag appended
// to the ciphertext, no associated data.
#pragma once

#include <openssl/evp.h>

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "vault/vault_key.h"

namespace vault {

inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const noexcept { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

struct Sealed {
  std::string nonce;       // kNonceSize bytes, fresh for every encryption
  std::string ciphertext;  // ciphertext followed by the tag
};

// Encrypts `plaintext` under a fresh random nonce. Errors are OpenSSL's
// reason.
Result<Sealed> seal(const VaultKey& key, std::string_view plaintext);

// Loads OpenSSL's configuration and its AES-GCM implementation. Both happen
// on first use anyway; the key derivation calls this beside its own work to
// keep that cost (a few hundred KiB of tables) out of the first unlock.
// Thread-safe.
void prepare_cipher();

// Why opening failed.
enum class OpenError { kCipher, kAuthentication };

// Decrypts many boxes under one key, reusing one cipher context and the key
// schedule. Not thread-safe.
class Opener {
 public:
  // Fails with OpenSSL's reason when no context can be made.
  static Result<Opener> create(const VaultKey& key);

  // Decrypts `ciphertext` (with its tag) under `nonce` (kNonceSize bytes) into
  // `plaintext`. kAuthentication when the input is shorter than the tag or the
  // tag does not verify (wrong key or altered data); `plaintext` is then
  // wiped and emptied.
  bool open(std::string_view nonce, std::string_view ciphertext, std::string& plaintext, OpenError* why);

 private:
  explicit Opener(CipherCtx ctx) : ctx_(std::move(ctx)) {}
  CipherCtx ctx_;
};

// One-shot form of Opener::open; the error is "authentication failed" or
// OpenSSL's reason.
Result<std::string> open(const VaultKey& key, std::string_view nonce, std::string_view ciphertext);

// Overwrites the bytes of `s` with zeros (decrypted text, passwords).
void wipe(std::string& s) noexcept;

}  // namespace vault
