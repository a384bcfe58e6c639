#pragma once

// What the stores of a read-back hold, in the terms the senders write them: the language table,
// the thirteen card texts and the decode parameters. The reader answers the language and decode
// reads with the very frames that write them, and the card-text read with its text memory:
// eight blocks in bytes 3 to 130 of each answer, the texts packed in index order, each one length
// byte followed by its bytes.

#include <array>
#include <cstdint>
#include <string>

#include "keytext/language_tables.h"
#include "protocol/card_settings.h"
#include "protocol/language_download.h"
#include "protocol/read_back.h"

namespace protocol {

using LanguageTableBytes = std::array<std::uint8_t, kLanguageChunkCount * kLanguageChunkLength>;

// The part of `table` that the language download sends.
LanguageTableBytes SentLanguageTable(const keytext::LanguageTable& table);

// The language table as the language store holds it.
LanguageTableBytes HeldLanguageTable(const ReadBackStores& stores);

// The decode parameters as the decode store holds them.
DecodeParameters HeldDecodeParameters(const ReadBackStores& stores);

// The texts the card-text store holds, by setting index. A length that runs past the memory ends
// its text with the memory and leaves the texts after it empty.
std::array<std::string, kCardTextCount> HeldCardTexts(const ReadBackStores& stores);

// The bytes the reader keeps of a card text sent as `rawText`: those that its frame carries.
std::string SentCardText(const std::string& rawText);

}  // namespace protocol
