#include "cli/terminal_text.h"

#include <windows.h>

#include <clocale>

namespace cli {

void UseTerminalEncoding() {
  std::setlocale(LC_CTYPE, "");
}

std::string TerminalEncodingName() {
  // Windows hands a program its arguments in the system's ANSI code page.
  return "code page " + std::to_string(GetACP());
}

}  // namespace cli
