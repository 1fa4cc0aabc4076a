// Outcomes of store operations that touch files.
//
// A failure names the file concerned and the system's error number, so the caller can show the
// path in its notice and a reader of logs or tests can see why. Results are [[nodiscard]]: a
// write whose failure goes unnoticed is how messages get lost.
#pragma once

#include <cassert>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace telvane::store {

struct FileError {
  std::string path;  // the file or folder that failed
  int code = 0;      // errno value
  bool writing = false;   // the file was created, and writing or flushing it failed

  // "path: reason", for tests and diagnostics (the programs show their own texts).
  std::string Describe() const {
    return path + ": " + std::generic_category().message(code);
  }
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(FileError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const FileError& error() const {
    assert(!ok());
    return std::get<1>(state_);
  }

 private:
  std::variant<T, FileError> state_;
};

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  Status(FileError error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const FileError& error() const {
    assert(failed_);
    return error_;
  }

 private:
  FileError error_;
  bool failed_ = false;
};

}  // namespace telvane::store
