// Errors as values: every fallible operation returns Result<T>, either its
// value or an Error (a human-readable text and a kind). A Result cannot be
// dropped unread: a caller that means to ignore a failure says so with a
// (void) cast and a reason.
#pragma once

#include <iosfwd>
#include <string>
#include <type_traits>
#include <utility>

// What went wrong, for callers that must react to one failure differently
// from another. Callers test the kind, never the text.
enum class ErrorKind {
  kOther,         // anything not named below
  kNotFound,      // the row or thing asked for does not exist
  kLocked,        // the vault is locked
  kInvalidInput,  // the request itself is wrong (a missing or bad argument)
  kStorage,       // the database failed (SQLite's message)
};

// An error: the text people read, which is what goes on the wire, and its
// kind. An Error is its text (a std::string), so code that only passes the
// text on or adds context to it needs nothing more; text built from an Error
// ("context: " + error) is a plain string again, of kind kOther. Plain texts
// convert to kind kOther; the named constructors give the other kinds.
class Error : public std::string {
 public:
  Error() = default;
  Error(std::string text) : std::string(std::move(text)) {}
  Error(const char* text) : std::string(text) {}

  static Error not_found(std::string text) { return Error(ErrorKind::kNotFound, std::move(text)); }
  static Error locked(std::string text) { return Error(ErrorKind::kLocked, std::move(text)); }
  static Error invalid_input(std::string text) { return Error(ErrorKind::kInvalidInput, std::move(text)); }
  static Error storage(std::string text) { return Error(ErrorKind::kStorage, std::move(text)); }

  ErrorKind kind() const { return kind_; }
  bool is_not_found() const { return kind_ == ErrorKind::kNotFound; }
  bool is_locked() const { return kind_ == ErrorKind::kLocked; }
  bool is_invalid_input() const { return kind_ == ErrorKind::kInvalidInput; }
  bool is_storage() const { return kind_ == ErrorKind::kStorage; }

 private:
  Error(ErrorKind kind, std::string text) : std::string(std::move(text)), kind_(kind) {}

  ErrorKind kind_ = ErrorKind::kOther;
};

// Prints the text (GoogleTest finds this rather than printing the characters
// one by one as for any other container).
void PrintTo(const Error& error, std::ostream* os);

#if __has_include(<expected>)
#include <expected>
#endif

#if defined(__cpp_lib_expected) && __cpp_lib_expected >= 202202L

// std::expected itself carries no [[nodiscard]]; this adds it and nothing
// else.
template <class T, class E = Error>
class [[nodiscard]] Result : public std::expected<T, E> {
 public:
  using std::expected<T, E>::expected;
  Result(const std::expected<T, E>& other) : std::expected<T, E>(other) {}
  Result(std::expected<T, E>&& other) : std::expected<T, E>(std::move(other)) {}
};
template <class E = Error>
using Unexpected = std::unexpected<E>;

#else

// libc++ before 16 and clang with libstdc++ 12 have no std::expected; this is
// the subset of its interface the service uses.
#include <cassert>
#include <optional>
#include <variant>

template <class E = Error>
class Unexpected {
 public:
  explicit Unexpected(E error) : error_(std::move(error)) {}
  E& error() & { return error_; }
  E&& error() && { return std::move(error_); }
  const E& error() const& { return error_; }

 private:
  E error_;
};

template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;
  Result() requires std::is_default_constructible_v<T> : v_(std::in_place_index<0>) {}
  template <class U = T>
    requires std::is_constructible_v<T, U&&> &&
             (!std::is_same_v<std::remove_cvref_t<U>, Result>) &&
             (!std::is_same_v<std::remove_cvref_t<U>, Unexpected<E>>)
  Result(U&& value) : v_(std::in_place_index<0>, std::forward<U>(value)) {}
  template <class G>
    requires std::is_constructible_v<E, G&&>
  Result(Unexpected<G> f) : v_(std::in_place_index<1>, std::move(f).error()) {}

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
  E& error() & { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }
  const E& error() const& { return std::get<1>(v_); }

 private:
  std::variant<T, E> v_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  using value_type = void;
  using error_type = E;
  Result() = default;
  template <class G>
    requires std::is_constructible_v<E, G&&>
  Result(Unexpected<G> f) : error_(std::move(f).error()) {}
  bool has_value() const noexcept { return !error_; }
  explicit operator bool() const noexcept { return has_value(); }
  void operator*() const noexcept {}
  void value() const { assert(has_value()); }
  E& error() & { return *error_; }
  E&& error() && { return std::move(*error_); }
  const E& error() const& { return *error_; }

 private:
  std::optional<E> error_;
};

#endif

using Failure = Unexpected<Error>;

// `return fail("text");` from any function returning Result<T>; the error is
// of kind kOther unless `error` already has a kind (`fail(Error::locked(..))`,
// or an error passed on with `fail(std::move(r).error())`).
inline Failure fail(Error error) { return Failure(std::move(error)); }
