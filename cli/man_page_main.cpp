// Writes msrctl's manual page: msrctl_man_page TEMPLATE OUTPUT. The build runs it, so the page
// describes the command line of the msrctl built beside it.

#include <fstream>
#include <iostream>
#include <sstream>

#include "build_config.h"
#include "cli/command_table.h"
#include "cli/man_page.h"
#include "cli/msrctl.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: msrctl_man_page TEMPLATE OUTPUT\n";
    return 2;
  }
  // Binary mode on both files passes the template's line ends through to the page unchanged.
  std::ifstream templateFile(argv[1], std::ios::binary);
  std::ostringstream manualTemplate;
  manualTemplate << templateFile.rdbuf();
  // A failed open leaves the failure in `templateFile`, so one test after the copy covers it. An
  // empty template sets the failure only on `manualTemplate` and is accepted.
  if (!templateFile) {
    std::cerr << "msrctl_man_page: cannot read the template " << argv[1] << "\n";
    return 3;
  }
  CLI::App program;
  cli::ReaderOptions options;
  std::vector<std::unique_ptr<cli::Command>> commands;
  // Nothing is parsed or run here: `options` and `commands` exist because the description binds to
  // them.
  cli::DescribeMsrctl(program, options, commands);
  const std::string version = std::to_string(buildconfig::VERSION_MAJOR) + "." +
                              std::to_string(buildconfig::VERSION_MINOR) + "." +
                              std::to_string(buildconfig::VERSION_REVISION);
  std::ofstream page(argv[2], std::ios::binary | std::ios::trunc);
  page << cli::MsrctlManPage(program, manualTemplate.str(), version);
  // Closing flushes the last buffered bytes, so a full disk shows in the test below.
  page.close();
  if (!page) {
    std::cerr << "msrctl_man_page: cannot write " << argv[2] << "\n";
    return 3;
  }
  return 0;
}
