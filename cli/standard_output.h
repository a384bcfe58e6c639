#pragma once

// msrctl's standard output as a script meets it: a full disk or a closed descriptor is a failure
// that msrctl reports, never a silent success that leaves an empty file behind.

#include <array>
#include <cstddef>
#include <optional>
#include <streambuf>
#include <string>

#include "fileio/failure.h"

namespace cli {

// Writes to a file descriptor and keeps why the first write that failed did. A terminal gets each
// line as it is complete, so progress shows while a command works on many readers.
class DescriptorOutput : public std::streambuf {
 public:
  explicit DescriptorOutput(int descriptor);

  // Why writing failed ("No space left on device"), or nothing while every write succeeded.
  const std::optional<fileio::Failure>& Problem() const { return problem_; }

 protected:
  int_type overflow(int_type character) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  bool WriteBuffered();

  int descriptor_;
  bool byLine_;
  std::array<char, 8192> buffer_{};
  std::optional<fileio::Failure> problem_;
};

// Descriptors 0 to 2 that the caller closed are taken by the null device, opened for reading
// only: a file the command opens can then never become its standard output, and every write to a
// closed standard output fails. Windows gives a program no such descriptors to reuse: nothing is
// done there.
void OccupyClosedStandardDescriptors();

// The system's calls on a descriptor (standard_output_linux.cpp, standard_output_windows.cpp).
bool DescriptorIsTerminal(int descriptor);
// Writes some of `bytes`: how many, or -1 with errno set.
long WriteToDescriptor(int descriptor, const char* bytes, std::size_t count);

// The failure line for standard output that could not be written.
std::string DescribeStandardOutputProblem(const std::string& reason);

}  // namespace cli
