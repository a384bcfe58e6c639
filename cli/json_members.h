#pragma once

// Every member of msrctl's JSON documents with what it means: the one description the manual
// page's JSON section is written from. A test runs each command with --json and fails when a
// document holds a member this table lacks, or the table a member no document holds.

#include <string_view>
#include <vector>

namespace cli {

struct JsonMember {
  // The command whose documents hold it ("update", "--version"); empty for every document.
  std::string_view command;
  // A member of each entry of the document's list (a reader, an interface) rather than of the
  // document itself.
  bool entry;
  std::string_view name;
  // What it holds, as the manual page says it.
  std::string_view meaning;
};

const std::vector<JsonMember>& JsonMembers();

}  // namespace cli
