#include "cli/json_report.h"

#include <utility>

#include "cli/exit_status.h"
#include "cli/json_text.h"

namespace cli {

namespace {

// Scripts branch on the kind of failure by name as well as by number.
const char* StatusClass(int status) {
  switch (status) {
    case kExitReaderFailed:
      return "reader";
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

std::string ErrorJson(int status, const std::string& message) {
  if (status == kExitSuccess) return "null";
  return "{\"status\": " + std::to_string(status) +
         ", \"class\": " + JsonString(StatusClass(status)) +
         ", \"message\": " + JsonString(message) + "}";
}

const char* BoolJson(bool value) {
  return value ? "true" : "false";
}

}  // namespace

JsonReport::JsonReport(std::string command, std::string file)
    : command_(std::move(command)), file_(std::move(file)) {}

void JsonReport::AddReader(const std::string& path, const std::string& members, int status,
                           const std::string& message) {
  readers_.push_back(
      "{\"path\": " + JsonString(path) + ", \"succeeded\": " + BoolJson(status == kExitSuccess) +
      (members.empty() ? "" : ", " + members) + ", \"error\": " + ErrorJson(status, message) + "}");
}

std::string JsonReport::Document(int exitStatus, const std::string& failure) const {
  std::string json = "{\n  \"command\": " + JsonString(command_) +
                     ",\n  \"file\": " + (file_.empty() ? "null" : JsonString(file_)) +
                     ",\n  \"succeeded\": " + BoolJson(exitStatus == kExitSuccess) +
                     ",\n  \"exitStatus\": " + std::to_string(exitStatus) + ",\n  " +
                     JsonString(listName_) + ": [";
  for (std::size_t i = 0; i < readers_.size(); ++i) {
    json += (i == 0 ? "\n    " : ",\n    ") + readers_[i];
  }
  json += readers_.empty() ? "]" : "\n  ]";
  if (!members_.empty()) json += ",\n  " + members_;
  return json + ",\n  \"error\": " + ErrorJson(exitStatus, failure) + "\n}\n";
}

}  // namespace cli
