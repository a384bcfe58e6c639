#include <cstdio>

#include "app/command_line_report.h"

namespace app {

void ReportCommandLineError(const std::string& /*title*/, const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace app
