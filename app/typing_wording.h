#pragma once

// What the window "What the reader types" says about typing: the host layout and where it came
// from, the table and a key code file that did not read, the bytes the reader holds as key tokens,
// the host's text with its control characters as tokens, the keys of a byte and what a byte that
// comes out wrong types instead.

#include <string_view>

#include <QString>

#include "session/session_outcomes.h"
#include "session/swipe_preview.h"
#include "typing/host_layout.h"
#include "typing/host_typing.h"

namespace app {

// "de (the X session's)", "us (no layout is set on this host)".
QString LayoutWording(const typing::OpenedLayout& layout);

// Why a layout could not be opened, and what to do.
QString LayoutProblemWording(const typing::OpenedLayout& layout);

// "English (built in)", "the key code file \"/x/germany.key\"".
QString TableWording(session::TypingTableSource source, const QString& keyCodeFile);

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

}  // namespace app
