#pragma once

// The JSON document a command prints with --json instead of its lines: what it did on each
// reader and how it ended, for programs that provision readers. Every document msrctl prints is
// one of these, so each carries "schema": 1 and the same members around the command's own. The
// manual page's JSON section (json_members.h) describes them.

#include <string>
#include <string_view>
#include <vector>

#include "cli/json_text.h"

namespace cli {

// The version of the documents' shape that programs check: raised when a member changes meaning
// or goes away, kept when one is added.
inline constexpr int kJsonSchema = 1;

class JsonReport {
 public:
  // `command` as typed ("update"), or empty for --version.
  explicit JsonReport(std::string command);

  // The file the command reads or writes, in the terminal's encoding; null unless set.
  void SetFile(const std::string& file) { file_ = JsonText(file); }

  // A member of the document's own, after "file": "version", "folder".
  void Set(const std::string& name, Json value) { members_[name] = std::move(value); }

  // One reader's entry: its path, whether it succeeded, `members` (the command's own members of
  // the entry, an object), and for a reader that failed the exit status this failure gives and
  // msrctl's message. `status` kExitSuccess: it succeeded.
  void AddReader(const std::string& path, const Json& members, int status,
                 const std::string& message);

  // A command that works on no reader lists other entries instead (devices: "interfaces"): the
  // document's list is then named `name`, and AddEntry adds `entry` to it. An empty name: the
  // document has no list (save-defaults).
  void ListEntriesAs(std::string name) { listName_ = std::move(name); }
  void AddEntry(Json entry) { entries_.push_back(std::move(entry)); }

  // The whole document, printed, of a command that ended with `exitStatus`; `failure` is what
  // msrctl wrote on standard error, empty when it succeeded.
  std::string Document(int exitStatus, const std::string& failure) const;

 private:
  // null for kExitSuccess, else the status, its class for this command and `message`.
  Json ErrorJson(int status, const std::string& message) const;

  std::string command_;
  Json file_;
  Json members_ = Json::object();
  std::string listName_ = "readers";
  Json entries_ = Json::array();
};

// The name scripts branch on for an exit status of `command`: "reader", "differs", "usage",
// "file", "no-reader", "timeout" (swipe-test: no card was swiped in time).
std::string_view StatusClass(int status, std::string_view command = {});

}  // namespace cli
