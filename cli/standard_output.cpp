#include "cli/standard_output.h"

#include <cerrno>
#include <cstring>

namespace cli {

DescriptorOutput::DescriptorOutput(int descriptor)
    : descriptor_(descriptor), byLine_(DescriptorIsTerminal(descriptor)) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DescriptorOutput::WriteBuffered() {
  const char* next = pbase();
  while (next < pptr() && !problem_) {
    const long written =
        WriteToDescriptor(descriptor_, next, static_cast<std::size_t>(pptr() - next));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      problem_ = fileio::Failure(written < 0 ? std::strerror(errno) : "nothing could be written");
    } else {
      next += written;
    }
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return !problem_;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type character) {
  if (!WriteBuffered()) return traits_type::eof();
  // An eof argument brings no character to store; the answer then only has to differ from eof to
  // mean success.
  if (traits_type::eq_int_type(character, traits_type::eof()))
    return traits_type::not_eof(character);
  *pptr() = traits_type::to_char_type(character);
  pbump(1);
  return character;
}

std::streamsize DescriptorOutput::xsputn(const char* bytes, std::streamsize count) {
  const std::streamsize put = std::streambuf::xsputn(bytes, count);
  if (byLine_ && std::char_traits<char>::find(bytes, static_cast<std::size_t>(count), '\n')) {
    WriteBuffered();
  }
  return put;
}

int DescriptorOutput::sync() {
  return WriteBuffered() ? 0 : -1;
}

std::string DescribeStandardOutputProblem(const std::string& reason) {
  return "standard output could not be written (" + reason +
         "), so what the command printed is incomplete or lost. Make room or send the output "
         "elsewhere, and run the command again.";
}

}  // namespace cli
