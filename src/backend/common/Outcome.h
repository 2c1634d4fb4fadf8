/*
 * Carries either a result or a Failure back to the caller, who tests ok() before reading one side.
 * The constructors are implicit, so a function can simply return a value or a Failure, and
 * failure() lets an error pass from one Outcome type to another.
 */
#pragma once
// The value of a backend operation, or why it could not be done. Failures travel as values.
#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace backend {

struct Failure {
  enum class Kind { Storage, NotFound, Conflict, Invalid };
  Kind kind = Kind::Storage;
  std::string message;
};

template <class T>
class Outcome {
 public:
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Outcome(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}
  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // Needs ok() to hold: get_if gives null for the other alternative, and the assert vanishes under
  // NDEBUG.
  T& value() & { assert(ok()); return *std::get_if<0>(&state_); }
  const T& value() const& { assert(ok()); return *std::get_if<0>(&state_); }
  T&& value() && { assert(ok()); return std::move(*std::get_if<0>(&state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Failure& failure() const { assert(!ok()); return *std::get_if<1>(&state_); }

 private:
  std::variant<T, Failure> state_;
};

template <>
class Outcome<void> {
 public:
  // A default-constructed one means success, which is what `return {};` relies on.
  Outcome() = default;
  Outcome(Failure failure) : failure_(std::move(failure)), ok_(false) {}
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Failure& failure() const { assert(!ok_); return failure_; }

 private:
  Failure failure_;
  bool ok_ = true;
};

inline Failure storageFailure(std::string message) { return {Failure::Kind::Storage, std::move(message)}; }

}  // namespace backend
