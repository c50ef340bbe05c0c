#pragma once

// The one result type for expected failures: a bad file, a refused binding, a full disk. A
// function that can fail so returns Result<T>: its value, or a Failure with the reason in one
// line ("PATH:LINE: what", "PATH: the system's reason"), which the caller shows, handles or
// hands up. A programming error (an argument out of a service's range) throws PlatformError
// instead, and is never a Result. (std::expected would do, but not every compiler the game is
// built with has it yet.)
//
// A failure that must say more than one line carries a type of its own as E, with the line in
// its `reason` and the rest beside it (a save slot's: the details for the error output and
// what the player is told).

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "game/pc/platform_error.h"

namespace vexar {

struct Failure {
  std::string reason;
};

template <typename T, typename E = Failure>
class [[nodiscard]] Result {
 public:
  Result(T given) : state_(std::in_place_index<0>, std::move(given)) {}      // NOLINT: a value
  Result(E failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; asking a failure for it is a programming error.
  T& value() & { return std::get<0>(checked()); }
  const T& value() const& { return std::get<0>(checked()); }
  T&& value() && { return std::get<0>(std::move(checked())); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Why it failed ("" for a value).
  const std::string& reason() const {
    static const std::string none;
    return ok() ? none : std::get<1>(state_).reason;
  }
  // The failure whole; asking a value for it is a programming error.
  const E& failure() const {
    if (ok()) throw pc::PlatformError("a result's failure was asked of a value");
    return std::get<1>(state_);
  }

 private:
  std::variant<T, E>& checked() {
    if (!ok()) throw pc::PlatformError("a failed result's value was taken: " + reason());
    return state_;
  }
  const std::variant<T, E>& checked() const {
    if (!ok()) throw pc::PlatformError("a failed result's value was taken: " + reason());
    return state_;
  }

  std::variant<T, E> state_;
};

// Done, or not and why.
template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E failure) : failure_(std::move(failure)) {}  // NOLINT: a failure

  bool ok() const { return !failure_; }
  explicit operator bool() const { return ok(); }
  const std::string& reason() const {
    static const std::string none;
    return failure_ ? failure_->reason : none;
  }
  const E& failure() const {
    if (ok()) throw pc::PlatformError("a result's failure was asked of a value");
    return *failure_;
  }

 private:
  std::optional<E> failure_;
};

}  // namespace vexar
