#pragma once

// How a command stops with a failure: the message becomes the one line msrctl writes on standard
// error, the status its exit status.

#include <stdexcept>
#include <string>

namespace cli {

class CommandFailure : public std::runtime_error {
 public:
  CommandFailure(int status, const std::string& message)
      : std::runtime_error(message), status_(status) {}

  int Status() const { return status_; }

 private:
  int status_;
};

}  // namespace cli
