#include "cli/reader_access.h"

#include "build_config.h"
#include "cli/command_failure.h"
#include "cli/device_names.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "cli/reader_wording.h"
#include "cli/simulated_access.h"
#include "fileio/same_file.h"
#include "hidhost/platform_host.h"
#include "hidhost/trace_host.h"
#include "session/device_list.h"

namespace cli {

namespace {

class PlatformAccess : public HidAccess {
 public:
  std::shared_ptr<hidhost::HidHost> Open() override { return hidhost::CreatePlatformHidHost(); }
  std::optional<fileio::Failure> Close() override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<HidAccess> MakeSystemHidAccess(const ReaderOptions& options) {
  if (options.simulated) return MakeSimulatedReaderAccess(options.stateFile);
  return std::make_unique<PlatformAccess>();
}

// The options are kept as they are now; later changes to the caller's copy have no effect. The
// stream is held by reference and must outlive this object.
ReaderAccess::ReaderAccess(ReaderOptions options, HidAccessFactory factory, std::ostream& traceOut)
    : options_(std::move(options)), factory_(std::move(factory)), traceOut_(traceOut) {}

void ReaderAccess::AddOutputFile(const std::string& option, const std::filesystem::path& file) {
  // Only recorded here; the comparison with the state files takes place when Host() opens the
  // access.
  outputs_.emplace_back(option, file);
}

void ReaderAccess::RefuseStateFileAsOutput(const std::string& option,
                                           const std::filesystem::path& file) const {
  // Before the access is open there are no kept files to compare with; Host() makes the check for
  // registered outputs once there are.
  if (!access_) return;
  for (const std::filesystem::path& kept : access_->KeptFiles()) {
    if (fileio::SameFile(file, kept)) {
      throw CommandFailure(kExitUsage,
                           DescribeOutputIsStateFile(option, file.string(), kept.string()));
    }
  }
}

hidhost::HidHost& ReaderAccess::Host() {
  if (host_) return *host_;
  // `access_` is set before anything below can throw, so Finish() still closes it when opening
  // stops halfway. `host_` is set only at the end and never holds a half-built host.
  access_ = factory_(options_);
  std::shared_ptr<hidhost::HidHost> opened = access_->Open();
  // The kept files are asked for after Open() and before the host is handed out, so a refusal
  // comes before any request to a reader.
  for (const auto& [option, output] : outputs_) RefuseStateFileAsOutput(option, output);
  // A trace problem is only told on the trace stream and does not stop the command. The handlers
  // here and below capture `this`, so the host must not be used after this object is gone.
  std::shared_ptr<hidhost::HidHost> host = hidhost::WithTraceFromEnvironment(
      std::move(opened), [this](const std::filesystem::path& file, const std::string& reason) {
        traceOut_ << "msrctl: " << DescribeTraceProblem(file.string(), reason) << '\n';
      });
  // This wraps the result of the environment trace, so both traces can run at once.
  if (options_.trace) {
    host = std::make_shared<hidhost::TracingHidHost>(
        std::move(host), [this](const std::string& line) { traceOut_ << line << '\n'; });
  }
  host_ = std::move(host);
  return *host_;
}

const std::shared_ptr<hidhost::HidHost>& ReaderAccess::SharedHost() {
  Host();
  return host_;
}

session::SessionHooks ReaderAccess::Hooks() {
  // `access_` is null until Host() has run, so this call must stay in front of its use.
  Host();
  session::SessionHooks hooks;
  hooks.readerWait = access_->ReaderWait();
  return hooks;
}

std::chrono::milliseconds ReaderAccess::ReaderWaitLimit() {
  return Hooks().readerWait.limit;
}

const std::vector<std::string>& ReaderAccess::DevicePaths() {
  if (devicePaths_) return *devicePaths_;
  if (!NamesByPortOrSerial(options_.devicePaths)) {
    devicePaths_ = options_.devicePaths;
  } else {
    devicePaths_ = DevicePathsOf(options_.devicePaths,
                                 session::ListHidInterfaces(Host(), buildconfig::READER_VENDOR_ID,
                                                            buildconfig::READER_PRODUCT_ID));
  }
  return *devicePaths_;
}

session::ReaderSession& ReaderAccess::Session() {
  if (session_) return *session_;
  if (options_.devicePaths.size() > 1) {
    throw CommandFailure(kExitUsage,
                         "--device is given " + std::to_string(options_.devicePaths.size()) +
                             " times, but this command works on one reader: give it once. "
                             "update, verify, restore and read-back take several.");
  }
  const std::string devicePath = DevicePaths().empty() ? std::string() : DevicePaths().front();
  session::SessionHooks hooks = Hooks();
  auto session = std::make_unique<session::ReaderSession>(
      host_, std::move(hooks), buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID);
  const session::ConnectOutcome outcome =
      devicePath.empty() ? session->Connect() : session->ConnectPath(devicePath);
  if (outcome.result != session::ConnectResult::Found) {
    const session::HidInterfaceList present = session::ListHidInterfaces(
        *host_, buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID);
    throw CommandFailure(kExitNoReader, DescribeNoReader(outcome, devicePath, present));
  }
  readerPath_ = session->Link().OpenedPath();
  session_ = std::move(session);
  return *session_;
}

std::shared_ptr<hidhost::SimHidBus> ReaderAccess::SimulatedBus() {
  Host();
  return access_->SimulatedBus();
}

std::optional<fileio::Failure> ReaderAccess::KeepReader(const std::string& devicePath) {
  if (!access_) return std::nullopt;
  return access_->KeepReader(devicePath);
}

std::optional<fileio::Failure> ReaderAccess::Finish() {
  if (session_) session_->Release();
  session_.reset();
  host_.reset();
  if (!access_) return std::nullopt;
  return access_->Close();
}

}  // namespace cli
