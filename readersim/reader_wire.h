#pragma once

// The wire format as the reader firmware sees it. The emulated reader keeps
// its own copy of these values on purpose: it is the independent peer the
// host's senders are tested against, so it must not share their code.

#include <cstddef>
#include <cstdint>

namespace readersim {

// One report ID byte and 130 bytes of payload.
inline constexpr std::size_t kReportLength = 131;

inline constexpr std::size_t kGroupOffset = 1;
inline constexpr std::size_t kIndexOffset = 2;
inline constexpr std::size_t kLengthOffset = 3;
inline constexpr std::size_t kDataOffset = 4;
inline constexpr std::size_t kMaxTextLength = kReportLength - kDataOffset;  // 127

// Groups the host writes.
inline constexpr std::uint8_t kGroupKeyLower = 0x10;
inline constexpr std::uint8_t kGroupKeyUpper = 0x20;
inline constexpr std::uint8_t kGroupLanguage = 0x30;
inline constexpr std::uint8_t kGroupCardText = 0x40;
inline constexpr std::uint8_t kGroupCardDecode = 0x50;
inline constexpr std::uint8_t kGroupReadKeyLower = 0x60;
inline constexpr std::uint8_t kGroupReadKeyUpper = 0x70;
inline constexpr std::uint8_t kGroupReadLanguage = 0x80;
inline constexpr std::uint8_t kGroupReadCardText = 0x90;
inline constexpr std::uint8_t kGroupReadCardDecode = 0xA0;
inline constexpr std::uint8_t kGroupDisplay = 0xB0;

// Groups only the reader itself puts into its read-back reports; a host that
// re-sends such a report restores that memory block.
inline constexpr std::uint8_t kGroupRestoreKeyLower = 0xD0;
inline constexpr std::uint8_t kGroupRestoreKeyUpper = 0xE0;
inline constexpr std::uint8_t kGroupRestoreCardText = 0xF0;

// Display sub-commands (byte 2 of a kGroupDisplay frame).
inline constexpr std::uint8_t kDisplayClear = 0;
inline constexpr std::uint8_t kDisplaySetCursor = 1;
inline constexpr std::uint8_t kDisplayWriteText = 2;
inline constexpr std::uint8_t kDisplayReadCursor = 3;
inline constexpr std::uint8_t kDisplayReadText = 4;
inline constexpr std::uint8_t kDisplayBacklight = 5;
inline constexpr std::size_t kMaxDisplayTextLength = 124;

inline constexpr int kCardTextCount = 13;
inline constexpr int kKeyCount = 128;
inline constexpr std::size_t kDecodeSettingsLength = 10;
inline constexpr std::size_t kLanguageChunkCount = 4;
inline constexpr std::size_t kLanguageChunkLength = 128;
inline constexpr std::size_t kLanguageTableLength = kLanguageChunkCount * kLanguageChunkLength;

// Every memory block travels in bytes 3 to 130 of one report.
inline constexpr std::size_t kBlockOffset = 3;
inline constexpr std::size_t kBlockLength = kReportLength - kBlockOffset;  // 128
inline constexpr int kCardTextBlocks = 8;
inline constexpr int kKeyTextBlocks = 20;

// The keyboard feed travels in reports of its own length: a header
// [0, 0x40, 0x06, 0, 0, 0, 0, n, 0] announcing n bytes, then the bytes
// themselves 8 to a report in bytes 1 to 8.
inline constexpr std::size_t kFeedReportLength = 9;
inline constexpr std::uint8_t kFeedHeaderGroup = 0x40;
inline constexpr std::uint8_t kFeedHeaderCommand = 0x06;
inline constexpr std::size_t kFeedCountOffset = 7;
inline constexpr std::size_t kFeedPieceLength = 8;

// Where the settings a swipe is typed from lie: the card texts by index, as the host writes them
// (track t counted from 0), and the ten decode bytes (bytes 3 to 12 of the 0x50 frame). The host
// records the same places in its setting table (session/setting_table.cpp); this copy is the
// peer's own on purpose, and SettingTableTest.TheEmulatedReaderReadsEachDecodeByteWhereTheRowPutsIt
// holds the two together.
inline constexpr int kTextPackagePrefix = 0;
inline constexpr int kTextPackageSuffix = 1;
inline constexpr int kTextTrackPrefixBase = 2;  // + 2t
inline constexpr int kTextTrackSuffixBase = 3;  // + 2t
inline constexpr int kTextGoodReadDelimiter = 8;
inline constexpr int kTextFailedReadDelimiter = 9;
inline constexpr int kTextTrackErrorBase = 10;  // + t
inline constexpr int kTrackCount = 3;
inline constexpr std::size_t kDecodeModeBase = 0;           // + t
inline constexpr std::size_t kDecodeStartSentinelBase = 3;  // + 2t
inline constexpr std::size_t kDecodeEndSentinelBase = 4;    // + 2t
inline constexpr std::size_t kDecodeOutputOrder = 9;
inline constexpr std::uint8_t kTrackModeDisable = 0;
inline constexpr std::uint8_t kTrackModeRequired = 1;

// The keyboard. The language table gives character code c the modifier code at byte 2c and the
// key's usage (HID keyboard page) at byte 2c + 1. Each key goes out as a boot-keyboard input
// report (modifier bits, a reserved byte, six usages) with a report of all keys up after it.
inline constexpr std::size_t kKeyboardReportLength = 8;
inline constexpr std::size_t kKeyboardModifierOffset = 0;
inline constexpr std::size_t kKeyboardFirstUsageOffset = 2;
inline constexpr std::uint8_t kModifierLeftShift = 0x02;
inline constexpr std::uint8_t kModifierRightAlt = 0x40;  // AltGr
inline constexpr std::uint8_t kUsageNone = 0;
inline constexpr std::uint8_t kUsageSpacebar = 44;
// The table's modifier codes; any other code types the key alone.
inline constexpr std::uint8_t kTableModifierNone = 0;
inline constexpr std::uint8_t kTableModifierShift = 1;
inline constexpr std::uint8_t kTableModifierAltGr = 6;
inline constexpr std::uint8_t kTableModifierDeadKey = 16;       // the key, then Space
inline constexpr std::uint8_t kTableModifierShiftDeadKey = 17;  // Shift + the key, then Space

}  // namespace readersim
