// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The one way an operation fails: it returns a Result, which holds either
// its value or the reason it has none. A caller tests it at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

// Why an operation failed: the reason in words (strerror's, or a
// library's), the path or phrase it concerns, if any (a path may be
// empty), and the errno it came from, if any, for a caller that treats one
// apart.
struct Failure {
  std::string reason;
  std::optional<std::string> subject;
  int err = 0;
};

// The Failure for a system call's errno, about nothing in particular or
// about `subject`.
Failure ErrnoFailure(int err);
Failure ErrnoFailure(int err, std::string_view subject);

// `failure` with `subject` put to it, where the operation did not know it.
Failure About(Failure failure, std::string_view subject);

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}            // NOLINT: implicit on purpose
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

  explicit operator bool() const { return state_.index() == 0; }
  T& operator*() { return std::get<0>(state_); }
  const T& operator*() const { return std::get<0>(state_); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }
  const Failure& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

// The value of an operation that has none, only success or a Failure.
struct Done {};
using Status = Result<Done>;
inline Status Ok() { return Done{}; }
