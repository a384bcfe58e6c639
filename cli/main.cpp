// Program entry of msrctl: the machine's HID interfaces, or the simulated reader on request.

#include <iostream>
#include <string>
#include <vector>

#include "cli/msrctl.h"
#include "cli/terminal_text.h"

int main(int argc, char* argv[]) {
  cli::UseTerminalEncoding();
  const std::vector<std::string> arguments(argv, argv + argc);
  return cli::RunMsrctl(arguments, cli::Console{std::cout, std::cerr}, cli::MakeSystemHidAccess);
}
