/*
 * Builds the path from char8_t text, which std::filesystem::path takes as UTF-8 on each platform.
 */
#include "session/utf8_path.h"

namespace session {

std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace session
