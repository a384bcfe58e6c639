#pragma once

// The language (keyboard layout) table download: four CMD_LANGUAGE frames.

#include "keytext/language_tables.h"
#include "protocol/sender.h"

namespace protocol {

inline constexpr int kLanguageChunkCount = 4;
inline constexpr std::size_t kLanguageChunkLength = 128;

// Chunk j = 0 to 3 carries table offsets 128j to 128j + 127 at frame offsets
// 3 to 130 (offset 512 is never sent). The first refused chunk closes the
// connection and ends the download: the chunks after it are not sent.
SendResult SendLanguageTable(CommandContext& context, const keytext::LanguageTable& table);

}  // namespace protocol
