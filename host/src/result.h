#pragma once

#include <string>
#include <utility>
#include <variant>

namespace orvek {

// A failure as a value: the text is what ends up in the user-visible line.
struct Error {
  std::string message;
};

// Either a value or an Error; the host reports failures as lines, never throws them.
template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  T* operator->() { return &value(); }
  const Error& error() const { return std::get<Error>(state_); }

 private:
  std::variant<T, Error> state_;
};

}  // namespace orvek
