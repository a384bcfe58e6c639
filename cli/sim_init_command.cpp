// msrctl sim-init DIR N: a folder of N new emulated readers, for trying commands on several
// readers at once with --simulated-reader=DIR.

#include <filesystem>
#include <string>

#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/exit_status.h"
#include "readersim/reader_folder.h"

namespace cli {

namespace {

class SimInitCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "sim-init",
        "Create N new simulated readers in the folder DIR (made when missing), one state file "
        "each: reader01.state, reader02.state, ... Then --simulated-reader=DIR puts them all on "
        "the simulated bus, at the paths sim:reader01, sim:reader02, ... A folder that holds "
        "reader state files already is left as it is.");
    command.add_option("DIR", folder_, "The folder of the readers.")->required();
    command.add_option("N", count_, "How many readers, 1 to 99.")->required();
    AddJsonOption(command, "each reader made, with its path and state file, or why not.");
    return command;
  }

  int Run(Invocation& invocation) override {
    if (invocation.report) invocation.report->SetFile(folder_);
    if (count_ < 1 || count_ > readersim::kMaxFolderReaders) {
      throw CommandFailure(kExitUsage,
                           "N is " + std::to_string(count_) + "; sim-init creates 1 to " +
                               std::to_string(readersim::kMaxFolderReaders) + " readers.");
    }
    if (const auto problem = readersim::CreateReaderFolder(folder_, count_)) {
      throw CommandFailure(kExitFileProblem, "no simulated readers were created in \"" + folder_ +
                                                 "\": " + problem->reason + ".");
    }
    if (invocation.report) {
      for (int number = 1; number <= count_; ++number) {
        const std::filesystem::path file =
            std::filesystem::path(folder_) / readersim::ReaderStateFileName(number);
        invocation.report->AddReader(readersim::SimulatedReaderPathOf(file),
                                     Json{{"stateFile", JsonText(file.string())}}, kExitSuccess,
                                     "");
      }
    }
    invocation.confirm << "Created " << count_ << " simulated reader" << (count_ == 1 ? "" : "s")
                       << " in \"" << folder_ << "\": " << readersim::ReaderStateFileName(1)
                       << (count_ == 1 ? "" : " to " + readersim::ReaderStateFileName(count_))
                       << ". Use them with --simulated-reader=" << folder_ << ".\n";
    return kExitSuccess;
  }

 private:
  std::string folder_;
  // Starts outside the accepted range, so a count that was never set would be refused by Run.
  int count_ = 0;
};

}  // namespace

std::unique_ptr<Command> MakeSimInitCommand() {
  return std::make_unique<SimInitCommand>();
}

}  // namespace cli
