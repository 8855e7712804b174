/*
 * Wraps OpenSSL's EVP interface for AES-256-GCM. seal draws a fresh nonce and encrypts into a
 * buffer sized for the body plus the tag, with the tag written after the body. An Opener sets the
 * cipher and key once in create, and each open then resets only the nonce, decrypts, sets the
 * expected tag and verifies it in the final step. The one-shot open builds a new Opener for each
 * call. When an open fails, its partly decrypted output is wiped before it is emptied.
 */
#include "vault/cipher.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <string.h>

#include "vault/random.h"

namespace vault {
namespace {

// Reads the oldest queued OpenSSL error into a 256-byte buffer, cut short if longer; when the
// queue is empty a generic text is used.
std::string openssl_reason() {
  const unsigned long code = ERR_get_error();
  if (code == 0) return "cipher operation failed";
  char reason[256];
  ERR_error_string_n(code, reason, sizeof reason);
  return reason;
}

// These overloads view string storage as the unsigned char pointers that the EVP calls take.
unsigned char* bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }
const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

// explicit_bzero is glibc's optimised memset that the compiler may not
// drop; OpenSSL's cleanse stores byte by byte, which shows when every row of
// a listing is wiped.
void wipe(std::string& s) noexcept {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
}

void prepare_cipher() {
  OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
  // The fetched implementation stays in OpenSSL's method store for the
  // EVP_aes_256_gcm() look-ups of every later seal and open.
  EVP_CIPHER_free(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
}

Result<Sealed> seal(const VaultKey& key, std::string_view plaintext) {
  auto nonce = random_bytes(kNonceSize);
  if (!nonce) return fail(std::move(nonce).error());
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return fail(openssl_reason());
  // The buffer holds plaintext.size() + kTagSize bytes: 5 plaintext bytes give 21, with the body
  // at 0..4 and the tag at 5..20. GCM writes the whole body in Update and nothing in Final, so the
  // tag goes right after plaintext.size().
  Sealed out{std::move(*nonce), std::string(plaintext.size() + kTagSize, '\0')};
  int written = 0;
  int final_written = 0;
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes().data(), bytes(out.nonce)) != 1 ||
      EVP_EncryptUpdate(ctx.get(), bytes(out.ciphertext), &written, bytes(plaintext),
                        static_cast<int>(plaintext.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), bytes(out.ciphertext) + written, &final_written) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                          bytes(out.ciphertext) + plaintext.size()) != 1) {
    return fail(openssl_reason());
  }
  return out;
}

Result<Opener> Opener::create(const VaultKey& key) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return fail(openssl_reason());
  // Only the cipher and key are set here; the nonce is left out (nullptr) and is supplied by each
  // open.
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes().data(), nullptr) != 1) {
    return fail(openssl_reason());
  }
  return Opener(std::move(ctx));
}

bool Opener::open(std::string_view nonce, std::string_view ciphertext, std::string& plaintext, OpenError* why) {
  // Input too short to hold a tag is reported the same way as a tag that fails to verify.
  if (ciphertext.size() < kTagSize) {
    *why = OpenError::kAuthentication;
    return false;
  }
  // For a 21-byte ciphertext, body is 5 and the tag is bytes 5..20.
  const std::size_t body = ciphertext.size() - kTagSize;
  plaintext.resize(body);
  int written = 0;
  int final_written = 0;
  // The tag control takes a non-const pointer but only reads it.
  auto* tag = const_cast<unsigned char*>(bytes(ciphertext.substr(body)));
  // Null cipher and key keep those from create and reset only the nonce. GCM's default nonce
  // length of 12 bytes is used, so `nonce` must hold kNonceSize bytes.
  if (EVP_DecryptInit_ex(ctx_.get(), nullptr, nullptr, nullptr, bytes(nonce)) != 1 ||
      EVP_DecryptUpdate(ctx_.get(), bytes(plaintext), &written, bytes(ciphertext), static_cast<int>(body)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) != 1) {
    // Wiping comes before clear because clear does not overwrite the bytes already decrypted.
    wipe(plaintext);
    plaintext.clear();
    *why = OpenError::kCipher;
    return false;
  }
  // The tag is checked only here. A mismatch clears any queued error, so a later openssl_reason
  // does not report it.
  if (EVP_DecryptFinal_ex(ctx_.get(), bytes(plaintext) + written, &final_written) != 1) {
    ERR_clear_error();
    wipe(plaintext);
    plaintext.clear();
    *why = OpenError::kAuthentication;
    return false;
  }
  return true;
}

Result<std::string> open(const VaultKey& key, std::string_view nonce, std::string_view ciphertext) {
  auto opener = Opener::create(key);
  if (!opener) return fail(std::move(opener).error());
  std::string plaintext;
  OpenError why{};
  if (!opener->open(nonce, ciphertext, plaintext, &why)) {
    // For kCipher, the reason is read from the error queue left by the failed step.
    return fail(why == OpenError::kAuthentication ? std::string("authentication failed") : openssl_reason());
  }
  return plaintext;
}

}  // namespace vault
