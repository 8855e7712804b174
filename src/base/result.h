// Errors as values: every fallible operation returns Result<T>, either its
// value or a human-readable error text.
#pragma once

#include <string>
#include <utility>

#if __has_include(<expected>)
#include <expected>
#endif

#if defined(__cpp_lib_expected) && __cpp_lib_expected >= 202202L

template <class T>
using Result = std::expected<T, std::string>;
using Failure = std::unexpected<std::string>;

#else

// libc++ before 16 and clang with libstdc++ 12 have no std::expected; this is
// the subset of its interface the service uses.
#include <cassert>
#include <optional>
#include <variant>

class Failure {
 public:
  explicit Failure(std::string error) : error_(std::move(error)) {}
  std::string& error() & { return error_; }
  std::string&& error() && { return std::move(error_); }
  const std::string& error() const& { return error_; }

 private:
  std::string error_;
};

template <class T>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  Result() requires std::is_default_constructible_v<T> : v_(std::in_place_index<0>) {}
  template <class U = T>
    requires std::is_constructible_v<T, U&&> &&
             (!std::is_same_v<std::remove_cvref_t<U>, Result>) &&
             (!std::is_same_v<std::remove_cvref_t<U>, Failure>)
  Result(U&& value) : v_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Failure f) : v_(std::in_place_index<1>, std::move(f).error()) {}

  bool has_value() const noexcept { return v_.index() == 0; }
  explicit operator bool() const noexcept { return has_value(); }
  T& operator*() & { return std::get<0>(v_); }
  T&& operator*() && { return std::get<0>(std::move(v_)); }
  const T& operator*() const& { return std::get<0>(v_); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& value() & { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const T& value() const& { return std::get<0>(v_); }
  template <class U>
  T value_or(U&& fallback) const& {
    return has_value() ? std::get<0>(v_) : static_cast<T>(std::forward<U>(fallback));
  }
  std::string& error() & { return std::get<1>(v_); }
  std::string&& error() && { return std::get<1>(std::move(v_)); }
  const std::string& error() const& { return std::get<1>(v_); }

 private:
  std::variant<T, std::string> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  using value_type = void;
  Result() = default;
  Result(Failure f) : error_(std::move(f).error()) {}
  bool has_value() const noexcept { return !error_; }
  explicit operator bool() const noexcept { return has_value(); }
  void operator*() const noexcept {}
  void value() const { assert(has_value()); }
  std::string& error() & { return *error_; }
  std::string&& error() && { return std::move(*error_); }
  const std::string& error() const& { return *error_; }

 private:
  std::optional<std::string> error_;
};

#endif

// `return fail("text");` from any function returning Result<T>.
inline Failure fail(std::string error) { return Failure(std::move(error)); }
