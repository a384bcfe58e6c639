#include "cli/standard_output.h"

#include <io.h>

namespace cli {

bool DescriptorIsTerminal(int descriptor) {
  return _isatty(descriptor) != 0;
}

long WriteToDescriptor(int descriptor, const char* bytes, std::size_t count) {
  return _write(descriptor, bytes, static_cast<unsigned>(count));
}

void OccupyClosedStandardDescriptors() {}

}  // namespace cli
