/*
 * Converts in both directions by way of UTF-32, where one element is one character.
 */
#include "app/code_page_text.h"

#include <QList>

#include "keytext/code_page.h"

namespace app {

QString ToQString(std::string_view bytes) {
  const std::u32string characters = keytext::DecodeText(bytes);
  return QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()));
}

std::optional<std::string> ToCodePage(const QString& text) {
  // toUcs4 joins surrogate pairs, so a character beyond 0xFFFF is looked up once, not as two
  // halves.
  const QList<uint> codePoints = text.toUcs4();
  std::u32string characters;
  characters.reserve(static_cast<std::size_t>(codePoints.size()));
  for (const uint codePoint : codePoints) characters.push_back(static_cast<char32_t>(codePoint));
  return keytext::EncodeText(characters);
}

}  // namespace app
