#pragma once

// What the window "What the reader types" says about typing: the host layout and where it came
// from, the table and a key code file that did not read, the bytes the reader holds as key tokens,
// the host's text with its control characters as tokens, the keys of a byte and what a byte that
// comes out wrong types instead, the table's check under the layout, why there is no preview, and
// what the swipe test says while it waits for a swipe or when it has none to read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <QString>

#include "session/session_outcomes.h"
#include "session/swipe_preview.h"
#include "typing/host_layout.h"
#include "typing/host_typing.h"

namespace app {

struct SwipeComparison;

// "de (the X session's)", "us (no layout is set on this host)".
QString LayoutWording(const typing::OpenedLayout& layout);

// The layout list's first entry: "Detected: de (the X session's)".
QString DetectedLayoutWording(const typing::OpenedLayout& layout);

// Why a layout could not be opened, and what to do.
QString LayoutProblemWording(const typing::OpenedLayout& layout);

// "English (built in)", "the key code file \"/x/germany.key\"".
QString TableWording(session::TypingTableSource source, const QString& keyCodeFile);

// "\"Update\" sends English (built in)."
QString UpdateSendsWording(session::TypingTableSource source, const QString& keyCodeFile);

// A key code file that did not read cleanly, and what "Update" does with it.
QString KeyCodeFileProblemWording(const session::KeyCodeFileReport& report, bool tableSent);

// Reader bytes in the key-token notation of the edit boxes: CR LF as "<CR>", a space as "<SP>",
// other control bytes as "<0x09>".
QString BytesTokens(std::string_view bytes);

// The host's text: a line break as "<CR>", other control characters as "<0x09>".
QString HostText(std::u32string_view text);

// What the reader sends for a byte: "Shift + usage 52", "usage 53, a dead key, then Space".
QString KeysWording(const typing::ByteKeys& keys);

// What a byte that comes out wrong types: "\"ö\"", "nothing (a dead key: it waits for the next
// key)".
QString WrongWording(const typing::TypedByte& byte);

// "Nothing to check: see above.", while there is no table or no layout to check it under.
QString NothingToCheckWording();

// "Under de, 3 of the 95 characters the table types come out wrong:", or that each comes out right.
QString CheckWording(const QString& layout, std::size_t wrong, std::size_t checked);

// A character the table mistypes: "\"A\" (0x41)", "\"<0x09>\" (0x09)".
QString CharacterWording(std::uint8_t code);

// "Track 2 holds a character the reader cannot carry (its code page has no byte for it). ..."
QString UncarriedTrackWording(int track);

// "No preview: see \"Sample card\"."
QString NoPreviewCardWording();

// "No preview: no keyboard layout to type on (see above)."
QString NoPreviewLayoutWording();

// "No preview: \"Update\" would send no table (see \"Table\" above)."
QString NoPreviewTableWording();

// The settings a swipe is read against, for "Read against ...": "the settings last sent to ...".
QString ComparedWording(const SwipeComparison& compared);

// "No swipe test: there is no keyboard layout to type on (see above)."
QString NoSwipeLayoutWording();

// "Swipe the card through the reader now: what it types goes into the capture field."
QString SwipeNowWording();

// Once its own keys are read too: "..., and its own keys are read from its keyboard %1."
QString SwipeNowWording(const QString& keyboard);

// "The simulated reader typed nothing: it types only what its keyboard layout table gives ..."
QString SimulatedTypedNothingWording();

// "No swipe test: the settings last sent to the reader send no table (...), so there is ..."
QString NoSwipeTableWording(const QString& against);

}  // namespace app
