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
  // Told whatever the command's status: a verdict such as check-layout's 1 is printed on
  // standard output alone, and would otherwise be lost without a word. A command that ended
  // with a status of its own keeps it.
  if (const auto& problem = standardOutput.Problem()) {
    std::cerr << "msrctl: " << cli::DescribeStandardOutputProblem(problem->reason) << "\n";
    if (status == cli::kExitSuccess) status = cli::kExitFileProblem;
  }
  return status;
}
