#pragma once

// A step that either works or fails, and says why when it fails. Such a step returns
// std::optional<Failure>: nullopt when it worked, otherwise the reason. The type keeps a failure
// apart from an optional text that is a step's result (the bytes of a file, a device path).

#include <ostream>
#include <string>
#include <utility>

namespace fileio {

struct Failure {
  // What went wrong, in words a message can quote after a colon ("Permission denied", "it is a
  // folder, not a file").
  std::string reason;

  Failure() = default;
  explicit Failure(std::string why) : reason(std::move(why)) {}
  bool operator==(const Failure&) const = default;
  // A failure prints as its reason (a test that expected none shows which one came).
  friend std::ostream& operator<<(std::ostream& out, const Failure& failure) {
    return out << failure.reason;
  }
};

}  // namespace fileio
