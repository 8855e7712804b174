#include "vault/key_derivation.h"

#include <sys/mman.h>

#include <cstdint>
#include <thread>

#include "base/base64.h"
#include "vault/cipher.h"

namespace vault {
namespace {

// Argon2 touches every block of its 16 MiB. On a fresh mapping of small pages
// that is 4096 page faults, which cost more than twice the derivation itself
// (about 80 ms against 25 ms in memory that is already mapped). The block is
// therefore taken in huge pages: from the system's pool of huge pages when it
// keeps one (pool pages stay backed while free, so they cost no more after the
// process has been idle than right after another unlock), otherwise as a
// mapping aligned to 2 MiB and offered for transparent huge pages, faulted in
// with 8 faults and populated in one call where the kernel can. Either way the
// mapping is fresh for every derivation and gone after it, so no memory is
// kept while the vault is idle.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t mapped_size(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// A mapping of `size` bytes in 2 MiB pages from the system's pool, or null
// when there is no pool or it has too few free pages.
void* map_from_huge_page_pool([[maybe_unused]] std::size_t size) {
#if defined(MAP_HUGETLB) && defined(MAP_HUGE_SHIFT)
  constexpr int kHugePage2MiB = 21 << MAP_HUGE_SHIFT;  // log2 of the page size, as the kernel encodes it
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_HUGETLB | kHugePage2MiB,
                   -1, 0);
  if (p != MAP_FAILED) return p;
#endif
  return nullptr;
}

// A mapping of `size` bytes aligned to 2 MiB and offered for transparent
// huge pages, or null. Without huge pages it is the same mapping in small
// pages.
void* map_aligned_for_huge_pages(std::size_t size) {
  // Map one huge page more than needed, then cut off the unaligned head and
  // the tail.
  void* p = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
  if (aligned != start) ::munmap(p, aligned - start);
  if (const std::size_t tail = start + size + kHugePage - (aligned + size); tail != 0) {
    ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  }
  void* block = reinterpret_cast<void*>(aligned);
  ::madvise(block, size, MADV_HUGEPAGE);
  return block;
}

int map_fresh(std::uint8_t** memory, std::size_t bytes) {
  const std::size_t size = mapped_size(bytes);
  void* block = map_from_huge_page_pool(size);
  if (block == nullptr) block = map_aligned_for_huge_pages(size);
  if (block == nullptr) return ARGON2_MEMORY_ALLOCATION_ERROR;
  ::madvise(block, size, MADV_DONTDUMP);
#ifdef MADV_POPULATE_WRITE
  ::madvise(block, size, MADV_POPULATE_WRITE);  // Linux 5.14 and later; otherwise faulted on use
#endif
  *memory = static_cast<std::uint8_t*>(block);
  return ARGON2_OK;
}

// libargon2 has already overwritten the blocks when it calls this.
void unmap(std::uint8_t* memory, std::size_t bytes) { ::munmap(memory, mapped_size(bytes)); }

// libargon2 wants writable pointers but only reads password and salt; an
// empty input still needs a non-null pointer.
std::uint8_t* input(std::string_view s) {
  static const std::uint8_t kEmpty = 0;
  return const_cast<std::uint8_t*>(s.empty() ? &kEmpty : reinterpret_cast<const std::uint8_t*>(s.data()));
}

}  // namespace

Result<void> run_argon2(const Argon2Params& params, std::string_view password, std::string_view salt,
                        std::span<std::uint8_t> out) {
  argon2_context ctx{};
  ctx.out = out.data();
  ctx.outlen = static_cast<std::uint32_t>(out.size());
  ctx.pwd = input(password);
  ctx.pwdlen = static_cast<std::uint32_t>(password.size());
  ctx.salt = input(salt);
  ctx.saltlen = static_cast<std::uint32_t>(salt.size());
  ctx.t_cost = params.passes;
  ctx.m_cost = params.memory_kib;
  ctx.lanes = params.lanes;
  ctx.threads = params.lanes;
  ctx.version = params.version;
  ctx.allocate_cbk = &map_fresh;
  ctx.free_cbk = &unmap;
  ctx.flags = ARGON2_DEFAULT_FLAGS;
  const int rc = argon2_ctx(&ctx, params.type);
  if (rc != ARGON2_OK) return fail(argon2_error_message(rc));
  return {};
}

Result<VaultKey> derive_vault_key(std::string_view master_password, std::string_view salt_b64) {
  auto salt = base::base64_decode(salt_b64);
  if (!salt) return fail("invalid vault salt: " + salt.error());
  if (salt->size() < kMinSaltSize) return fail("vault salt too short");
  VaultKey key;
  // Every derivation is followed by encrypting or decrypting under the key.
  // The cipher's one-time loading (OpenSSL's configuration and AES-GCM) runs
  // on a second processor meanwhile, so that neither start-up nor the first
  // unlock waits for it.
  const std::jthread load_cipher(prepare_cipher);
  if (auto ok = run_argon2(Argon2Params{}, master_password, *salt, key.storage()); !ok) {
    return fail(std::move(ok).error());
  }
  return key;
}

}  // namespace vault
