/*
 * Tests that key bytes are zeroed when a VaultKey is wiped, destroyed or moved from, and when a
 * VaultSession locks, replaces its key or is destroyed. They also test that with_key fails while
 * the session is locked or poisoned, and that an exception thrown inside with_key poisons it. The
 * destructor tests build objects with placement new inside a Slot. After the explicit destructor
 * call the raw bytes can still be read at the offset the key occupied.
 */
#include "vault/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>

namespace vault {
namespace {

// Builds a key whose 32 bytes all equal `byte`, so any surviving copy is easy to recognise.
VaultKey filled_key(std::uint8_t byte) {
  std::array<std::uint8_t, VaultKey::kSize> bytes;
  bytes.fill(byte);
  return VaultKey(bytes);
}

bool all_zero(std::span<const std::uint8_t> bytes) {
  return std::ranges::all_of(bytes, [](std::uint8_t b) { return b == 0; });
}

bool all_equal(std::span<const std::uint8_t> bytes, std::uint8_t value) {
  return std::ranges::all_of(bytes, [&](std::uint8_t b) { return b == value; });
}

// Storage for one object whose bytes stay readable after its destructor ran.
template <class T>
struct Slot {
  // Aligned for T so placement new of T into these bytes is valid.
  alignas(T) std::uint8_t bytes[sizeof(T)];
};

TEST(VaultKeyTest, WipeZeroesTheBytes) {
  VaultKey key = filled_key(0xA5);
  key.wipe();
  EXPECT_TRUE(all_zero(key.bytes()));
}

TEST(VaultKeyTest, DestructorZeroesItsStorage) {
  Slot<VaultKey> slot;
  auto* key = new (slot.bytes) VaultKey(filled_key(0xA5));
  const std::uint8_t* bytes = key->bytes().data();
  // The key's offset inside the slot, taken while the object is alive, so the same bytes can be
  // read through the slot after it is destroyed.
  const std::size_t offset = static_cast<std::size_t>(bytes - slot.bytes);
  ASSERT_TRUE(all_equal({slot.bytes + offset, VaultKey::kSize}, 0xA5));
  // Ends the object's lifetime but leaves the slot's storage in place.
  key->~VaultKey();
  EXPECT_TRUE(all_zero({slot.bytes + offset, VaultKey::kSize}));
}

TEST(VaultKeyTest, MovedFromKeyIsZero) {
  VaultKey from = filled_key(0x5A);
  VaultKey to(std::move(from));
  // Moving must zero the source, not just copy from it.
  EXPECT_TRUE(all_zero(from.bytes()));  // NOLINT(bugprone-use-after-move): checking the wipe
  EXPECT_TRUE(all_equal(to.bytes(), 0x5A));
}

TEST(VaultSessionTest, LockZeroesTheHeldKey) {
  VaultSession session;
  ASSERT_TRUE(session.store_key(filled_key(0xA5), "salt"));
  ASSERT_TRUE(session.is_unlocked());
  ASSERT_TRUE(all_equal(session.key_storage_for_testing(), 0xA5));
  session.lock();
  EXPECT_FALSE(session.is_unlocked());
  EXPECT_TRUE(all_zero(session.key_storage_for_testing()));
}

// After a second store_key, the session's storage must hold only the 0x3C pattern, with none of
// the first key's 0xA5 bytes left.
TEST(VaultSessionTest, ReplacingLeavesOnlyTheNewKey) {
  VaultSession session;
  ASSERT_TRUE(session.store_key(filled_key(0xA5), "salt"));
  VaultKey next = filled_key(0x3C);
  ASSERT_TRUE(session.store_key(next, "salt"));
  EXPECT_TRUE(all_equal(session.key_storage_for_testing(), 0x3C));
  // with_key hands the held key to the callback, and the callback's Result comes back; here it is
  // the first key byte, 0x3C. An error would turn into -1 through value_or and fail the
  // comparison.
  auto seen = session.with_key([](const VaultKey& key) -> Result<int> { return key.bytes()[0]; });
  EXPECT_EQ(seen.value_or(-1), 0x3C);
}

TEST(VaultSessionTest, DestructionZeroesTheHeldKey) {
  Slot<VaultSession> slot;
  auto* session = new (slot.bytes) VaultSession;
  ASSERT_TRUE(session->store_key(filled_key(0xA5), "salt"));
  const std::uint8_t* bytes = session->key_storage_for_testing().data();
  // The held key's offset inside the session object, as in the VaultKey destructor test.
  const std::size_t offset = static_cast<std::size_t>(bytes - slot.bytes);
  ASSERT_TRUE(all_equal({slot.bytes + offset, VaultKey::kSize}, 0xA5));
  session->~VaultSession();
  EXPECT_TRUE(all_zero({slot.bytes + offset, VaultKey::kSize}));
}

// `calls` counts how often the callback actually ran; a locked or poisoned session must fail
// without invoking it.
TEST(VaultSessionTest, KeyUsersFailWhenLockedOrPoisoned) {
  VaultSession session;
  int calls = 0;
  auto use = [&](const VaultKey&) -> Result<int> { return ++calls; };
  EXPECT_EQ(session.with_key(use).error(), "Vault is locked");
  EXPECT_TRUE(session.with_key(use).error().is_locked());

  ASSERT_TRUE(session.store_key(filled_key(1), "salt"));
  EXPECT_EQ(session.with_key(use).value_or(-1), 1);

  // Poisoning also locks: is_unlocked turns false, and from then on store_key and lock are refused
  // as well.
  session.poison();
  EXPECT_FALSE(session.is_unlocked());
  EXPECT_EQ(session.with_key(use).error(), "poisoned lock: another task failed inside");
  session.lock();  // does nothing on a poisoned session
  EXPECT_EQ(session.store_key(filled_key(2), "salt").error(), "poisoned lock: another task failed inside");
  EXPECT_FALSE(session.is_unlocked());
  EXPECT_EQ(calls, 1);
}

TEST(VaultSessionTest, ExceptionInsideTheLockPoisonsIt) {
  VaultSession session;
  ASSERT_TRUE(session.store_key(filled_key(1), "salt"));
  // The exception must leave with_key unchanged, and the session must end up no longer unlocked.
  EXPECT_THROW(
      (void)session.with_key([](const VaultKey&) -> Result<int> { throw std::runtime_error("boom"); }),
      std::runtime_error);
  EXPECT_FALSE(session.is_unlocked());
}

}  // namespace
}  // namespace vault
