/*
 * Fills a string of `count` bytes with RAND_bytes; on failure returns "random generator failed: "
 * plus OpenSSL's earliest queued error text.
 */
#include "vault/random.h"

#include <openssl/err.h>
#include <openssl/rand.h>

namespace vault {

Result<std::string> random_bytes(std::size_t count) {
  std::string out(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
    char reason[256];
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    return fail(std::string("random generator failed: ") + reason);
  }
  return out;
}

}  // namespace vault
