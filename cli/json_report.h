#pragma once

// The JSON document a reader command prints with --json instead of its lines: what it did on each
// reader and how it ended, for programs that provision readers. README ("Results for programs")
// describes the format.

#include <string>
#include <vector>

namespace cli {

class JsonReport {
 public:
  // `command` as typed ("update"); `file` the file it reads or writes, empty for none.
  JsonReport(std::string command, std::string file);

  // One reader's entry: its path, whether it succeeded, `members` (the command's own members of
  // the entry, written as JSON, empty for none), and for a reader that failed the exit status
  // this failure gives and msrctl's message. `status` kExitSuccess: it succeeded.
  void AddReader(const std::string& path, const std::string& members, int status,
                 const std::string& message);

  // A command that works on no reader lists other entries instead (devices: "interfaces"): the
  // document's list is then named `name`, and AddEntry adds `entry`, written as JSON, to it.
  void ListEntriesAs(std::string name) { listName_ = std::move(name); }
  void AddEntry(std::string entry) { readers_.push_back(std::move(entry)); }

  // Members of the document's own (written as JSON, "a": 1, "b": 2), after the list: what a
  // command that works on no reader found. Each call adds its members after those of the calls
  // before.
  void AddMembers(const std::string& members) {
    members_ += (members_.empty() || members.empty() ? "" : ", ") + members;
  }

  // The whole document of a command that ended with `exitStatus`; `failure` is what msrctl wrote
  // on standard error, empty when it succeeded.
  std::string Document(int exitStatus, const std::string& failure) const;

 private:
  std::string command_;
  std::string file_;
  std::string listName_ = "readers";
  std::vector<std::string> readers_;
  std::string members_;
};

}  // namespace cli
