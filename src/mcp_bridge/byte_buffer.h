// A growable byte buffer for answers of any size. Small contents live on the
// heap; past kMappedFrom bytes they move, once, into a mapping of their own
// that asks for huge pages and grows in place (mremap), so a tool result of
// many megabytes is neither copied on growth nor faulted in 4 KiB at a time.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace mcp_bridge {

class ByteBuffer {
 public:
  static constexpr size_t kMappedFrom = size_t{4} << 20;

  ByteBuffer() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): stands in for a string.
  ByteBuffer(std::string_view text) { append(text); }
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer& other) : ByteBuffer(other.view()) {}
  ByteBuffer& operator=(const ByteBuffer& other);
  ~ByteBuffer();

  void append(std::string_view bytes);
  void push_back(char c) { append(std::string_view(&c, 1)); }
  // Makes room for `capacity` bytes in all.
  void reserve(size_t capacity);
  // Empties the buffer, keeping its room.
  void clear() { size_ = 0; }

  std::string_view view() const { return {data_, size_}; }
  operator std::string_view() const { return view(); }  // NOLINT: reads like a string
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  friend bool operator==(const ByteBuffer& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const ByteBuffer& b) {
    return out << b.view();
  }

 private:
  void release() noexcept;
  void grow_to(size_t capacity);

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool mapped_ = false;  // data_ is a mapping, not a heap block
};

}  // namespace mcp_bridge
