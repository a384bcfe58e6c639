#pragma once

// Text typed on the command line arrives in the terminal's encoding; the reader keeps one byte
// per character in its single-byte code page. A character without a byte there is an error, never
// a silent "?".

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Takes the terminal's character encoding from the environment (LC_ALL, LC_CTYPE, LANG). Where
// that names plain ASCII (the "C" locale of a bare environment), UTF-8 is taken instead: it reads
// ASCII the same and is what terminals send today. On Windows the encoding is the system's ANSI
// code page, the one the program's arguments arrive in. (terminal_text_linux.cpp,
// terminal_text_windows.cpp)
void UseTerminalEncoding();

// The name of the encoding command-line text arrives in, for messages: "UTF-8", "code page 1252".
std::string TerminalEncodingName();

// The bytes of `argument` in the reader's code page, or nullopt with `problem` set to a sentence
// naming the character that cannot be converted.
std::optional<std::string> ToReaderCodePage(std::string_view argument, std::string& problem);

// A line break typed on the command line is LF; the reader takes a line break as CR LF, as the
// window's text boxes hold it. Every LF not already after a CR gets one.
std::string WithReaderLineBreaks(std::string_view text);

// Bytes the reader sent, in the terminal's encoding. A character the terminal's encoding has no
// form for is written as "?": the text is shown, not kept.
std::string FromReaderCodePage(std::string_view bytes);

}  // namespace cli
