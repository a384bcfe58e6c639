#pragma once

// What msrctl says about typing: the host layout it types on, the table, the key presses of a
// byte, the characters that come out wrong, and the preview of a swipe, for a terminal and as
// JSON, and what a simulated reader that types nothing lacks. check-layout, preview, swipe and
// swipe-test print through these.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/json_report.h"
#include "session/swipe_preview.h"
#include "typing/host_layout.h"
#include "typing/host_typing.h"

namespace cli {

// The layout --layout names, or the host's own without one; throws CommandFailure (status
// kExitUsage) for a name that is no layout here, saying where the layouts are listed.
typing::OpenedLayout OpenLayoutOption(const std::optional<std::string>& name);

// `command` ("swipe") was pointed at an interface `path` that is no simulated reader.
std::string DescribeNoSimulatedReader(const std::string& command, const std::string& path);

// Why a simulated reader typed nothing, and what makes it type: "a reader types only ...".
std::string NothingTypedAdvice();

// "de (the X session's)", "us (the default: no layout is set on this host)".
std::string LayoutWording(const typing::OpenedLayout& layout);

// "English", "German (built-in)", "the key code file \"x.key\"", "the reader's".
std::string TableWording(session::TypingTableSource source, const std::string& keyCodeFile);

// Host text in the terminal's encoding, in quotes: a line break as <CR>, other control
// characters as <0xNN>.
std::string TypedText(std::u32string_view text);

// Reader bytes in the key-token notation, in quotes: CR LF as <CR>, a space as <SP>, control
// bytes as <0xNN>.
std::string BytesText(std::string_view bytes);

// What the reader sends for a byte: "Shift + usage 52", "usage 53, a dead key, then Space", "no
// key".
std::string KeysWording(const typing::ByteKeys& keys);

// Why a byte comes out wrong: ""ö"", "nothing (a dead key: it waits for the next key)", ...
std::string WrongWording(const typing::TypedByte& byte);

// The preview on a terminal: each part with its bytes and what the host types, the characters
// that come out wrong under it, then the whole text. Without parts (what a reader typed), the
// key presses and the text.
void PrintPreview(const session::SwipePreview& preview, const std::string& layoutWording,
                  const std::string& tableWording, std::ostream& out);

// The preview as a JSON document: its list "parts" (objects with "part", "track", "bytes",
// "typed" and "wrong", a list of WrongJson objects), and the members "layout", "table", "typed"
// and "keystrokes" (objects with "modifier", the report's modifier byte, and "usage").
void ReportPreview(JsonReport& report, const session::SwipePreview& preview,
                   const std::string& table);

// One wrong byte as JSON: {"code": 59, "character": ";", "modifier": 0, "usage": 51, "typed":
// "ö", "effect": "typed"}.
Json WrongJson(const typing::TypedByte& byte);

}  // namespace cli
