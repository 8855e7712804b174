// A text that holds a secret (a master password, a login's password) read
// from a request, overwritten when it goes.
#pragma once

#include <string>
#include <utility>

#include "vault/cipher.h"

namespace vault {

// Owns `text` and wipes its bytes on destruction. Neither copied nor moved,
// so no copy of the secret outlives it.
class SecretString {
 public:
  explicit SecretString(std::string text) : text_(std::move(text)) {}
  SecretString(const SecretString&) = delete;
  SecretString& operator=(const SecretString&) = delete;
  ~SecretString() { wipe(text_); }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace vault
