// Writes msrctl's completion scripts: msrctl_completion FOLDER. The build runs it, so the
// scripts complete the command line of the msrctl built beside it: FOLDER/msrctl for bash,
// FOLDER/_msrctl for zsh, FOLDER/msrctl.fish for fish.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/completion_script.h"
#include "cli/msrctl.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::cerr << "usage: msrctl_completion FOLDER\n";
    return 2;
  }
  CLI::App program;
  cli::ReaderOptions options;
  std::vector<std::unique_ptr<cli::Command>> commands;
  cli::DescribeMsrctl(program, options, commands);
  const std::filesystem::path folder = argv[1];
  const std::pair<const char*, cli::CompletionShell> scripts[] = {
      {"msrctl", cli::CompletionShell::Bash},
      {"_msrctl", cli::CompletionShell::Zsh},
      {"msrctl.fish", cli::CompletionShell::Fish},
  };
  for (const auto& [name, shell] : scripts) {
    std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
    file << cli::CompletionScript(program, shell);
    file.close();
    if (!file) {
      std::cerr << "msrctl_completion: cannot write " << (folder / name).string() << "\n";
      return 3;
    }
  }
  return 0;
}
