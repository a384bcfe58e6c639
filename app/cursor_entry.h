#pragma once

// The cursor position typed into the display panel's two boxes. Each must hold a whole number
// from 0 to 255, the range of the byte it is sent in; a place off the display (row 5, column 45)
// is sent as typed, for the reader to judge.

#include <optional>
#include <string>
#include <string_view>

#include "protocol/display_command.h"

namespace app {

struct CursorEntry {
  std::optional<protocol::CursorPosition> position;
  // Why there is no position, for the operator.
  std::string problem;
};

CursorEntry ReadCursorEntry(std::string_view rowText, std::string_view columnText);

}  // namespace app
