#pragma once

// The frames of one "Update", after the edit boxes have been converted into
// their raw texts: the language table, the thirteen card texts in index
// order, the decode settings.

#include <array>
#include <string>

#include "keytext/language_tables.h"
#include "protocol/card_settings.h"
#include "protocol/update_outcome.h"

namespace protocol {

// `languageTable` is the selected table, or null when the key code file was
// invalid and no language frame may be sent. A refused frame ends only its own
// sender (the next one reopens the connection); once a sender finds no reader
// the update stops and the remaining senders are not attempted.
UpdateResults SendReaderSettings(CommandContext& context, const keytext::LanguageTable* languageTable,
                                 const std::array<std::string, kCardTextCount>& rawTexts,
                                 const DecodeSettings& decode);

// The part of "Update" after the language download, for callers that run the
// download themselves: the thirteen card texts in index order, then the decode
// settings, recorded in `results` (with the feature report length). Stops as
// SendReaderSettings does once a sender finds no reader.
void SendCardSettings(CommandContext& context, const std::array<std::string, kCardTextCount>& rawTexts,
                      const DecodeSettings& decode, UpdateResults& results);

}  // namespace protocol
