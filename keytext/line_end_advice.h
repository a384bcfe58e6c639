#pragma once

// How a user converts a text file whose lines end with LF alone to CR LF line ends, with the
// tools of the system the program runs on; keytext/CMakeLists.txt builds one of
// line_end_advice_linux.cpp and line_end_advice_windows.cpp.

#include <string>

namespace keytext {

// A sentence that ends the message about such a file, naming no file ("FILE" stands for it).
std::string LineEndConversionAdvice();

}  // namespace keytext
