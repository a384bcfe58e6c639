#include "cli/json_report.h"

#include <utility>

#include "cli/exit_status.h"

namespace cli {

namespace {

// The statuses of the commands that check what a reader types, whose numbers mean otherwise
// there.
struct CommandStatusClass {
  std::string_view command;
  int status;
  std::string_view statusClass;
};
constexpr CommandStatusClass kCommandStatusClasses[] = {
    {"check-layout", kExitSomeMistyped, "differs"},
    {"swipe-test", kExitSwipeDiffers, "differs"},
    {"swipe-test", kExitSwipeTimeout, "timeout"},
};

}  // namespace

std::string_view StatusClass(int status, std::string_view command) {
  for (const CommandStatusClass& entry : kCommandStatusClasses) {
    if (entry.command == command && entry.status == status) return entry.statusClass;
  }
  switch (status) {
    case kExitReaderFailed:
      return "reader";
    case kExitReaderDiffers:
      return "differs";
    case kExitUsage:
      return "usage";
    case kExitFileProblem:
      return "file";
    case kExitNoReader:
      return "no-reader";
    default:
      break;
  }
  return "other";
}

Json JsonReport::ErrorJson(int status, const std::string& message) const {
  if (status == kExitSuccess) return nullptr;
  return Json{
      {"status", status}, {"class", StatusClass(status, command_)}, {"message", JsonText(message)}};
}

JsonReport::JsonReport(std::string command) : command_(std::move(command)) {}

void JsonReport::AddReader(const std::string& path, const Json& members, int status,
                           const std::string& message) {
  Json entry{{"path", JsonText(path)}, {"succeeded", status == kExitSuccess}};
  for (const auto& [name, value] : members.items()) entry[name] = value;
  entry["error"] = ErrorJson(status, message);
  entries_.push_back(std::move(entry));
}

std::string JsonReport::Document(int exitStatus, const std::string& failure) const {
  Json document{{"schema", kJsonSchema}};
  document["command"] = command_.empty() ? Json(nullptr) : Json(command_);
  document["file"] = file_;
  for (const auto& [name, value] : members_.items()) document[name] = value;
  document["succeeded"] = exitStatus == kExitSuccess;
  document["exitStatus"] = exitStatus;
  if (!listName_.empty()) document[listName_] = entries_;
  document["error"] = ErrorJson(exitStatus, failure);
  return JsonPrinted(document) + "\n";
}

}  // namespace cli
