#include "cli/msrctl.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "build_config.h"
#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "cli/help_formatter.h"
#include "cli/parse_wording.h"
#include "cli/usb_text.h"
#include "fileio/regular_file.h"

namespace cli {

namespace {

const std::string kGlobalOptionsNote =
    "The global options (--simulated-reader[=STATE], its STATE after \"=\"; --device PATH, which "
    "may be given once per reader; --trace; --quiet; --json) may stand before or after the "
    "command; \"msrctl help\" describes them.";

std::string ProgramFooter() {
  return "Exit status: 0 when every request of the command was accepted; 1 when the reader "
         "refused a request or was lost, or could not be read in full; 2 for an invalid command "
         "line; 3 for a file that is invalid or could not be read or written, or a "
         "reader or state file that another command kept all through the wait; 4 when "
         "there is no reader (" +
         UsbIdText(buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID) +
         ") this user may use (none attached, or one attached but not accessible) or no access "
         "to the HID interfaces; 5 (verify) when every reader was read in full and one or more "
         "hold other settings than the file. Of several readers the status is that of the "
         "worst: 3, then 1 (or 4), then 5.\n\n"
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
  const std::string quiet =
      "Print only failures: no line for what succeeded, no summary of several "
      "readers. What a command was asked to print (the devices, a read-back, the "
      "display's text, a JSON document, a file written to standard output) is still "
      "printed.";
  program.add_flag("--quiet", quiet);
  const std::string json =
      "Print the results as one JSON document, as the command's own --json does; with "
      "--version, the version.";
  program.add_flag("--json", json);
}

// A --device PATH left empty (a script's unset variable) would otherwise pick the first reader:
// the command line is invalid, as one the parser refuses.
bool HasEmptyDevice(const ReaderOptions& options) {
  return std::find(options.devicePaths.begin(), options.devicePaths.end(), "") !=
         options.devicePaths.end();
}

// Whether the command line asks for a JSON document: the global --json or the command's own.
bool WantsJson(const CLI::App& program, const CLI::App& command) {
  if (program.get_option("--json")->count() > 0) return true;
  const CLI::Option* own = command.get_option_no_throw("--json");
  return own != nullptr && own->count() > 0;
}

std::string VersionNumber() {
  return std::to_string(buildconfig::VERSION_MAJOR) + "." +
         std::to_string(buildconfig::VERSION_MINOR) + "." +
         std::to_string(buildconfig::VERSION_REVISION);
}

}  // namespace

void AddJsonOption(CLI::App& command, const std::string& holds) {
  const std::string description =
      "Print the results as one JSON document (\"schema\": 1) on standard output instead of the "
      "lines: " +
      holds;
  command.add_flag("--json", description);
}

bool IsStandardStream(const std::string& file) {
  return file == fileio::kStandardStream;
}

void RefuseJsonBesideStandardOutput(const Invocation& invocation, const std::string& option) {
  if (!invocation.report) return;
  throw CommandFailure(kExitUsage, option +
                                       " - writes the file on standard output, where --json would "
                                       "print its document too: name a file, or leave out --json.");
}

void RefuseExistingFile(const std::string& file, bool force) {
  std::error_code unknown;
  if (!force && std::filesystem::exists(std::filesystem::path(file), unknown)) {
    throw CommandFailure(kExitFileProblem, DescribeFileExists(file));
  }
}

std::map<const CLI::App*, Command*> DescribeMsrctl(
    CLI::App& program, ReaderOptions& options, std::vector<std::unique_ptr<Command>>& commands) {
  program.name("msrctl");
  program.description("Configure the USB magnetic-stripe card reader from the command line.");
  program.formatter(std::make_shared<HelpFormatter>());
  program.footer(ProgramFooter());
  // Handled once the whole line is parsed, so that --json may follow it.
  const std::string version = "Print the version and exit.";
  program.add_flag("--version", version);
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

namespace {

int RunParsed(const std::vector<std::string>& arguments, Console console,
              const HidAccessFactory& hidAccess) {
  CLI::App program;
  ReaderOptions options;
  std::vector<std::unique_ptr<Command>> commands;
  const std::map<const CLI::App*, Command*> commandOf = DescribeMsrctl(program, options, commands);

  try {
    // The parser takes the arguments last first, without the program name. "/?" asks for the
    // help, as Windows programs take it.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    if (!reversed.empty()) reversed.pop_back();
    std::replace(reversed.begin(), reversed.end(), std::string("/?"), std::string("--help"));
    program.parse(reversed);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      // --help and --version.
      return program.exit(error, console.out, console.err);
    }
    console.err << "msrctl: " << DescribeParseError(error, program, arguments) << "\n";
    return kExitUsage;
  }
  if (HasEmptyDevice(options)) {
    console.err << "msrctl: --device is given an empty PATH; name a reader as \"msrctl devices\" "
                   "lists it, or leave --device out. Nothing was sent to a reader.\n";
    return kExitUsage;
  }
  if (program.get_option("--version")->count() > 0) {
    if (program.get_option("--json")->count() == 0) {
      console.out << "msrctl " << VersionNumber() << "\n";
      return kExitSuccess;
    }
    JsonReport report("");
    report.Set("version", VersionNumber());
    report.ListEntriesAs("");
    console.out << report.Document(kExitSuccess, "");
    return kExitSuccess;
  }
  const std::vector<CLI::App*> chosen = program.get_subcommands();
  if (chosen.empty()) {
    console.err << "msrctl: no command given; \"msrctl help\" lists the commands.\n";
    return kExitUsage;
  }
  CLI::App& command = *chosen.front();
  if (WantsJson(program, command) && !command.get_option_no_throw("--json")) {
    console.err << "msrctl: " << command.get_name()
                << " prints no JSON document; leave out --json.\n";
    return kExitUsage;
  }

  options.simulated = program.count("--simulated-reader") > 0;
  ReaderAccess reader(options, hidAccess, console.err);
  std::ostream nowhere(nullptr);
  const bool json = WantsJson(program, command);
  // A document stands alone on standard output.
  Invocation invocation{console, reader, program, std::nullopt,
                        json || program.count("--quiet") > 0 ? nowhere : console.out};
  if (json) invocation.report.emplace(command.get_name());
  int status = kExitSuccess;
  std::string failureText;
  try {
    status = commandOf.at(&command)->Run(invocation);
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

}  // namespace

int RunMsrctl(const std::vector<std::string>& arguments, Console console,
              const HidAccessFactory& hidAccess) {
  // Standard output is flushed before each line on standard error, so that the two read in the
  // order they were written when both go to one file.
  // (A caller that gives one stream for both has them in order already.)
  const bool apart = &console.err != &console.out;
  std::ostream* const tied = apart ? console.err.tie(&console.out) : nullptr;
  const int status = RunParsed(arguments, console, hidAccess);
  console.out.flush();
  if (apart) console.err.tie(tied);
  return status;
}

}  // namespace cli
