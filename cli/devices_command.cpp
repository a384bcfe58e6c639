// msrctl devices: the HID interfaces present, the reader marked. Works without a reader.

#include "build_config.h"
#include "cli/command_failure.h"
#include "cli/command_table.h"
#include "cli/device_table.h"
#include "cli/exit_status.h"
#include "session/device_list.h"

namespace cli {

namespace {

class DevicesCommand : public Command {
 public:
  CLI::App& Describe(CLI::App& program) override {
    CLI::App& command = *program.add_subcommand(
        "devices",
        "List every HID interface present: path, vendor:product, version, feature report "
        "length, this user's access (read-write, read-only, none), the USB port it is plugged "
        "into and its serial number (\"-\" when it has none: a device made by uhid sits on no "
        "USB port), the card reader marked. Works without a reader.");
    command.add_flag("--json", json_,
                     "Print the results as one JSON document: an object per interface, or why "
                     "the list could not be made.");
    return command;
  }

  int Run(Invocation& invocation) override {
    // The report has to exist before the first throw below, or a failed listing would leave --json
    // without a document to carry the failure.
    if (json_) {
      invocation.report.emplace("devices", "");
      invocation.report->ListEntriesAs("interfaces");
    }
    const session::HidInterfaceList list = session::ListHidInterfaces(
        invocation.reader.Host(), buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID);
    // Without a list there is nothing to print, so this ends the command before any output.
    if (list.listFailed) {
      throw CommandFailure(kExitNoReader,
                           "the system did not give the list of HID interfaces. Run the command "
                           "again.");
    }
    if (invocation.report) {
      for (std::string& entry : DeviceJsonEntries(list)) invocation.report->AddEntry(entry);
    } else {
      invocation.console.out << FormatDeviceTable(list);
    }
    // Checked after the output on purpose: the interfaces that were obtained are still shown, and
    // the exit status then tells a script that the list may be short. With 3 entries and 1
    // unreadable path the message says "after the 4 listed".
    if (list.enumerationFailed) {
      throw CommandFailure(kExitNoReader,
                           "the system failed to give the HID interface after the " +
                               std::to_string(list.interfaces.size() + list.unreadablePaths) +
                               " listed, so the list may be incomplete. Run the command again.");
    }
    return kExitSuccess;
  }

 private:
  // Stays false without the flag, which leaves the invocation's report empty and selects the
  // table.
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeDevicesCommand() {
  return std::make_unique<DevicesCommand>();
}

}  // namespace cli
