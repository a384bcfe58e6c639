#pragma once

// What a swipe types on the host: the swipe model's parts (swipe_model.h) typed through the
// keystroke model with a language table, and what a host layout makes of the key presses. With no
// reader at all. Both front ends show it; the emulated reader's "swipe" gives its captured key
// presses to PreviewOfPresses for the same result without parts.
//
//   SwipePreview preview = PreviewSwipe(SwipeParts(SwipeSettingsOf(settings), TestCard()),
//                                       table, *typing::DetectHostLayout().layout);
//
// The typing table the settings select for a check or a preview comes from CheckTypingFiles.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "keytext/language_tables.h"
#include "session/swipe_model.h"
#include "session/update_files.h"
#include "typing/host_layout.h"
#include "typing/host_typing.h"

namespace session {

struct PreviewPart {
  SwipePart part;
  // Per byte of part.bytes: its key presses, what the host typed for them, whether it is right.
  std::vector<typing::TypedByte> bytes;

  std::u32string Typed() const;
};

struct SwipePreview {
  std::string layout;              // the host layout's name
  std::vector<PreviewPart> parts;  // empty when made from presses alone
  std::vector<typing::KeyPress> presses;
  std::vector<typing::TypedKey> typedKeys;  // one per press
  std::u32string typed;                     // the host's text of the whole swipe

  // Every byte comes out as itself (true without parts: nothing to compare with).
  bool AllRight() const;
};

// The parts typed one after another on `layout` with `table`.
SwipePreview PreviewSwipe(const std::vector<SwipePart>& parts, const keytext::LanguageTable& table,
                          typing::HostLayout& layout);

// Key presses a reader's keyboard interface reported, typed on `layout`.
SwipePreview PreviewOfPresses(std::span<const typing::KeyPress> presses,
                              typing::HostLayout& layout);

// Which table a check or a preview types with.
enum class TypingTableSource {
  English,        // the built-in English table
  BuiltInGerman,  // "Others" without a key code file: the alternate table's built-in values
  KeyCodeFile,    // the key code file named
  Reader,         // the table a reader holds (the language store of a read-back)
};

struct TypingFiles {
  // As CheckUpdateFiles gives it; Ready when the table below may be used. A settings file that
  // selects "Others" with no key code file named is Ready with the built-in German table.
  UpdateFiles files;
  TypingTableSource source = TypingTableSource::English;
};

// The table the settings file selects (its language line; English without a file), a key code
// file named for "Others" (or, without a settings file, on its own) read in full.
TypingFiles CheckTypingFiles(const std::optional<std::filesystem::path>& settingsFile,
                             const std::optional<std::string>& keyCodeFile);

// The table a read-back's language store holds, and which built-in one it is, if any.
struct HeldTypingTable {
  keytext::LanguageTable table{};
  TypingTableSource source = TypingTableSource::Reader;
};
HeldTypingTable TypingTableOf(const protocol::ReadBackStores& stores);

}  // namespace session
