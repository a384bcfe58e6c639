#pragma once

// The reader a command works on, as the global options choose it: the simulated reader (its
// memory kept in a state file between commands when one is named) or this machine's HID
// interfaces; one interface picked by its path; every feature request traced on request.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fileio/failure.h"
#include "fileio/file_lock.h"
#include "hidhost/hid_host.h"
#include "hidhost/sim_bus.h"
#include "session/reader_session.h"

namespace cli {

struct ReaderOptions {
  bool simulated = false;
  // With `simulated`: the file that keeps the emulated reader's memory, or a folder with one such
  // file per reader; empty for one reader kept nowhere.
  std::string stateFile;
  // The interfaces given with --device (a path, "usb:PORT" or "serial:SERIAL"), in the order given:
  // one is the only interface considered; with two or more a command works on each of them in turn,
  // as --all works on every reader. Empty for the first reader found.
  std::vector<std::string> devicePaths;
  // Every feature request on standard error.
  bool trace = false;
};

// Where the HID access comes from. Tests hand in a bus of their own.
class HidAccess {
 public:
  virtual ~HidAccess() = default;
  // Throws CommandFailure when there is none.
  virtual std::shared_ptr<hidhost::HidHost> Open() = 0;
  // Keeps what must outlive the command; returns why that failed.
  virtual std::optional<fileio::Failure> Close() = 0;
  // Keeps now what the command did to the reader at `devicePath`, so that its result can be told
  // with it; returns why that failed. Close does not keep that reader again.
  virtual std::optional<fileio::Failure> KeepReader(const std::string& devicePath) {
    (void)devicePath;
    return std::nullopt;
  }
  // How a command waits for a reader another command holds.
  virtual fileio::LockWait ReaderWait() const { return {}; }
  // The files that keep the readers' state, read when opened and written when closed.
  virtual std::vector<std::filesystem::path> KeptFiles() const { return {}; }
  // The simulated bus the readers are on, once opened; null for this machine's interfaces.
  virtual std::shared_ptr<hidhost::SimHidBus> SimulatedBus() const { return nullptr; }
};

using HidAccessFactory = std::function<std::unique_ptr<HidAccess>(const ReaderOptions&)>;

// The simulated readers when the options ask for them, otherwise this machine's HID interfaces.
std::unique_ptr<HidAccess> MakeSystemHidAccess(const ReaderOptions& options);

class ReaderAccess {
 public:
  ReaderAccess(ReaderOptions options, HidAccessFactory factory, std::ostream& traceOut);
  ReaderAccess(const ReaderAccess&) = delete;
  ReaderAccess& operator=(const ReaderAccess&) = delete;

  const ReaderOptions& Options() const { return options_; }
  // The device path of each interface --device names, in the order given: a port or serial name
  // becomes the path of the interface it names now. Throws CommandFailure (kExitUsage) for a
  // name that names none or several.
  const std::vector<std::string>& DevicePaths();

  // A file the command writes, named by `option` on its command line: the access is refused
  // (before anything is sent) when it is one of the files that keep the readers' state.
  void AddOutputFile(const std::string& option, const std::filesystem::path& file);
  // The same for a file the command names once the access is open (one per reader): throws
  // CommandFailure (status kExitUsage) when it is one of those files.
  void RefuseStateFileAsOutput(const std::string& option, const std::filesystem::path& file) const;

  // The HID access, traced as the options and MSR_TRACE_FILE ask; opened on first use.
  hidhost::HidHost& Host();
  // The same access for sessions of a command's own, one per reader.
  const std::shared_ptr<hidhost::HidHost>& SharedHost();
  // The hooks of every session of the command.
  session::SessionHooks Hooks();
  // How long a command waits for a reader another command holds.
  std::chrono::milliseconds ReaderWaitLimit();
  // A session on the one reader (the first found, or the one --device names) after its connect
  // step; throws CommandFailure saying why there is none, or that --device named several.
  session::ReaderSession& Session();
  // The device path of the reader Session() connected to; empty before.
  const std::string& ReaderPath() const { return readerPath_; }
  // The simulated bus of the opened access (HidAccess::SimulatedBus), opening it first.
  std::shared_ptr<hidhost::SimHidBus> SimulatedBus();
  // HidAccess::KeepReader of the opened access.
  [[nodiscard]] std::optional<fileio::Failure> KeepReader(const std::string& devicePath);
  // Ends the session and closes the access, if they were opened; returns why keeping the
  // access's state failed.
  [[nodiscard]] std::optional<fileio::Failure> Finish();

 private:
  ReaderOptions options_;
  HidAccessFactory factory_;
  std::ostream& traceOut_;
  std::vector<std::pair<std::string, std::filesystem::path>> outputs_;
  std::unique_ptr<HidAccess> access_;
  std::shared_ptr<hidhost::HidHost> host_;
  std::unique_ptr<session::ReaderSession> session_;
  std::string readerPath_;
  std::optional<std::vector<std::string>> devicePaths_;
};

}  // namespace cli
