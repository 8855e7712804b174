/*
 * Implements ByteBuffer storage. Below kMappedFrom it uses heap memory from realloc; at or above
 * it, an anonymous mapping rounded up to 2 MiB. grow_to picks the path, and release frees by
 * whichever path mapped_ records. The move operations hand the block over and leave the source
 * empty, so its destructor frees nothing.
 */
#include "mcp_bridge/byte_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace mcp_bridge {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// Example: round_up(5 MiB, 2 MiB) is (5 + 1) / 2 * 2 = 6 MiB.
size_t round_up(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

}  // namespace

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
  if (this != &other) {
    // clear keeps the capacity, so copy assignment reuses this buffer's room and grows only when
    // the other is larger.
    clear();
    append(other.view());
  }
  return *this;
}

ByteBuffer::~ByteBuffer() { release(); }

void ByteBuffer::release() noexcept {
  if (data_ == nullptr) return;
  if (mapped_) {
    ::munmap(data_, capacity_);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  size_ = capacity_ = 0;
  mapped_ = false;
}

void ByteBuffer::append(std::string_view bytes) {
  if (bytes.empty()) return;
  // Growth at least doubles. Example: size 300, capacity 512, appending 300 grows to max(600,
  // 1024) = 1024.
  if (capacity_ - size_ < bytes.size()) grow_to(std::max(size_ + bytes.size(), capacity_ * 2));
  std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void ByteBuffer::reserve(size_t capacity) {
  if (capacity > capacity_) grow_to(capacity);
}

void ByteBuffer::grow_to(size_t capacity) {
  if (capacity < kMappedFrom) {
    // A floor of 256 bytes stops the first tiny appends from reallocating one by one.
    capacity = std::max<size_t>(capacity, 256);
    void* grown = std::realloc(data_, capacity);
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
    return;
  }
  capacity = round_up(capacity, kHugePage);
  if (mapped_) {
    // MREMAP_MAYMOVE lets the kernel move the pages when it cannot extend in place, so data_ may
    // change but nothing is copied here.
    void* grown = ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
    return;
  }
  void* mapped = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  ::madvise(mapped, capacity, MADV_HUGEPAGE);  // a hint; refused is fine
  // Leaving the heap copies the contents once. data_ may be null when nothing was stored yet, and
  // std::free accepts null.
  if (size_ > 0) std::memcpy(mapped, data_, size_);
  std::free(data_);
  data_ = static_cast<char*>(mapped);
  capacity_ = capacity;
  mapped_ = true;
}

}  // namespace mcp_bridge
