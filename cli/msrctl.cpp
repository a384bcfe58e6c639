#include "cli/msrctl.h"

#include <map>
#include <memory>

#include "build_config.h"
#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/exit_status.h"
#include "cli/help_formatter.h"
#include "cli/parse_wording.h"
#include "cli/usb_text.h"

namespace cli {

namespace {

std::string VersionText() {
  return "msrctl " + std::to_string(buildconfig::VERSION_MAJOR) + "." +
         std::to_string(buildconfig::VERSION_MINOR) + "." +
         std::to_string(buildconfig::VERSION_REVISION);
}

const std::string kGlobalOptionsNote =
    "The global options (--simulated-reader[=STATE], its STATE after \"=\"; --device PATH, which "
    "may be given once per reader; --trace) may stand before or after the command; \"msrctl "
    "help\" describes them.";

std::string ProgramFooter() {
  return "Exit status: 0 when every request of the command was accepted; 1 when the reader "
         "refused a request or was lost, or (verify) holds other settings; 2 for an invalid "
         "command line; 3 for a file that is invalid or could not be read or written, or a "
         "reader or state file that another command kept all through the wait; 4 when "
         "there is no reader (" +
         UsbIdText(buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID) +
         ") this user may use (none attached, or one attached but not accessible) or no access "
         "to the HID interfaces.\n\n"
         "Environment: MSR_TRACE_FILE names a file to which every feature request is appended, "
         "as with the window.";
}

void DescribeGlobalOptions(CLI::App& program, ReaderOptions& options) {
  program
      .add_flag("--simulated-reader{}", options.stateFile,
                "Work on the emulated reader instead of this machine's devices; with =STATE its "
                "memory is loaded from the file STATE (a new reader when the file does not exist "
                "yet) and saved to it afterwards, so that successive commands see one reader. A "
                "folder STATE "
                "holds one reader per *.state file in it (see sim-init).")
      ->type_name("[=STATE]");
  program
      .add_option("--device", options.devicePaths,
                  "Use only the HID interface with this path (as \"msrctl devices\" lists "
                  "it), when several readers are attached. It must be the card reader. "
                  "usb:PORT names the reader plugged into that USB port (usb:1-2.3), "
                  "serial:SERIAL the one with that serial number: names that stay when the path "
                  "changes on replug or reboot (\"msrctl devices\" shows them). Given "
                  "more than once, update, verify, restore and read-back work on exactly those "
                  "readers, one after another, as --all does on every reader.")
      ->type_name("PATH")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  program.add_flag("--trace", options.trace,
                   "Write every feature request on standard error as it goes: \"set ok 131 00 "
                   "30 ...\" (direction, result, length, bytes in hex).");
}

}  // namespace

std::map<const CLI::App*, Command*> DescribeMsrctl(
    CLI::App& program, ReaderOptions& options, std::vector<std::unique_ptr<Command>>& commands) {
  program.name("msrctl");
  program.description("Configure the USB magnetic-stripe card reader from the command line.");
  program.formatter(std::make_shared<HelpFormatter>());
  program.footer(ProgramFooter());
  program.set_version_flag("--version", VersionText(), "Print the version and exit.");
  // One command a run; past the first, a command's name is an argument ("msrctl help update").
  program.require_subcommand(0, 1);
  DescribeGlobalOptions(program, options);

  std::map<const CLI::App*, Command*> commandOf;
  for (const CommandEntry& entry : CommandTable()) {
    const std::unique_ptr<Command>& command = commands.emplace_back(entry.make());
    CLI::App& described = command->Describe(program);
    described.fallthrough();
    described.footer(kGlobalOptionsNote);
    commandOf[&described] = command.get();
  }
  return commandOf;
}

int RunMsrctl(const std::vector<std::string>& arguments, Console console,
              const HidAccessFactory& hidAccess) {
  CLI::App program;
  ReaderOptions options;
  std::vector<std::unique_ptr<Command>> commands;
  const std::map<const CLI::App*, Command*> commandOf = DescribeMsrctl(program, options, commands);

  try {
    // The parser takes the arguments last first, without the program name.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    if (!reversed.empty()) reversed.pop_back();
    program.parse(reversed);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      // --help and --version.
      return program.exit(error, console.out, console.err);
    }
    console.err << "msrctl: " << DescribeParseError(error, program, arguments) << "\n";
    return kExitUsage;
  }
  const std::vector<CLI::App*> chosen = program.get_subcommands();
  if (chosen.empty()) {
    console.err << "msrctl: no command given; \"msrctl help\" lists the commands.\n";
    return kExitUsage;
  }

  options.simulated = program.count("--simulated-reader") > 0;
  ReaderAccess reader(options, hidAccess, console.err);
  Invocation invocation{console, reader, program, std::nullopt};
  int status = kExitSuccess;
  std::string failureText;
  try {
    status = commandOf.at(chosen.front())->Run(invocation);
  } catch (const CommandFailure& failure) {
    console.err << "msrctl: " << failure.what() << "\n";
    status = failure.Status();
    failureText = failure.what();
  }
  if (const std::optional<fileio::Failure> problem = reader.Finish()) {
    console.err << "msrctl: " << problem->reason << "\n";
    if (status == kExitSuccess) status = kExitFileProblem;
    failureText += (failureText.empty() ? "" : " ") + problem->reason;
  }
  if (invocation.report) console.out << invocation.report->Document(status, failureText);
  return status;
}

}  // namespace cli
