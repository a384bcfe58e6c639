#include "cli/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace cli {

bool DescriptorIsTerminal(int descriptor) {
  return isatty(descriptor) != 0;
}

long WriteToDescriptor(int descriptor, const char* bytes, std::size_t count) {
  return static_cast<long>(::write(descriptor, bytes, count));
}

void OccupyClosedStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // open gives the lowest free descriptor: this one.
    const int opened = open("/dev/null", O_RDONLY);
    if (opened != descriptor && opened >= 0) close(opened);
  }
}

}  // namespace cli
