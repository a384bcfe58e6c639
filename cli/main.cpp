// Program entry of msrctl: the machine's HID interfaces, or the simulated reader on request.

#include <iostream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/msrctl.h"
#include "cli/standard_output.h"
#include "cli/terminal_text.h"

int main(int argc, char* argv[]) {
  cli::OccupyClosedStandardDescriptors();
  cli::UseTerminalEncoding();
  cli::DescriptorOutput standardOutput(1);
  std::ostream out(&standardOutput);
  const std::vector<std::string> arguments(argv, argv + argc);
  int status = cli::RunMsrctl(arguments, cli::Console{out, std::cerr}, cli::MakeSystemHidAccess);
  out.flush();
  // A command that failed has said so on its one line already.
  if (const auto& problem = standardOutput.Problem(); problem && status == cli::kExitSuccess) {
    std::cerr << "msrctl: " << cli::DescribeStandardOutputProblem(problem->reason) << "\n";
    status = cli::kExitFileProblem;
  }
  return status;
}
