#pragma once

// Moves texts between Qt's strings and the single-byte code page in which the window keeps and
// sends them (one byte per character).

#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace app {

// The characters that the bytes stand for.
QString ToQString(std::string_view bytes);

// The bytes of a text, or nullopt when one of its characters has no byte in the code page.
std::optional<std::string> ToCodePage(const QString& text);

}  // namespace app
