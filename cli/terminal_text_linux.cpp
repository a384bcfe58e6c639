#include "cli/terminal_text.h"

#include <langinfo.h>

#include <clocale>
#include <string_view>

namespace cli {

void UseTerminalEncoding() {
  std::setlocale(LC_CTYPE, "");
  const std::string_view codeset = nl_langinfo(CODESET);
  if (codeset == "ANSI_X3.4-1968" || codeset == "US-ASCII" || codeset == "ASCII") {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

std::string TerminalEncodingName() {
  return nl_langinfo(CODESET);
}

}  // namespace cli
