#include "cli/json_members.h"

namespace cli {

const std::vector<JsonMember>& JsonMembers() {
  static const std::vector<JsonMember> members = {
      {"", false, "schema",
       "1, the shape of the document: raised when a member changes meaning or goes away, kept "
       "when one is added."},
      {"", false, "command", "The command as typed; null for --version."},
      {"", false, "file",
       "The file the command reads or writes (read-back: the --out file or folder; sim-init: the "
       "folder), or null."},
      {"", false, "succeeded", "Whether msrctl ended with exit status 0."},
      {"", false, "exitStatus", "msrctl's exit status."},
      {"", false, "readers",
       "One object per reader worked on, in the order of the lines: path, succeeded, the "
       "command's own members and error. Without --all or a repeated --device there is at most "
       "one. save-defaults and --version have no list."},
      {"", false, "error",
       "null, or what failed: status (the exit status it gives), class (\"reader\" 1, \"usage\" "
       "2, \"file\" 3, \"no-reader\" 4, \"differs\" 5; check-layout and swipe-test: \"differs\" 1, "
       "swipe-test: \"timeout\" 5) and message, the line written on standard "
       "error without \"msrctl: \". A failure before any reader (a file that does not load, no "
       "reader) gives a document with no readers and this error."},
      {"", true, "path", "The reader's device path, as --device takes it."},
      {"", true, "succeeded", "Whether the command succeeded on this reader."},
      {"", true, "error",
       "null, or as the document's error, for this reader alone: the status the command on it "
       "alone would end with. A reader that could not be opened has only path, succeeded and "
       "error."},
      {"--version", false, "version", "msrctl's version, such as \"1.0.3\"."},
      {"devices", false, "interfaces",
       "Instead of readers: one object per HID interface, as the table's columns."},
      {"devices", true, "path", "The interface's device path."},
      {"devices", true, "opened", "Whether it could be opened to read what follows."},
      {"devices", true, "access",
       "This user's access: \"read-write\", \"read-only\", \"none\"; null when it cannot be "
       "told."},
      {"devices", true, "vendorId", "4 hex digits, or null when unknown."},
      {"devices", true, "productId", "4 hex digits, or null when unknown."},
      {"devices", true, "version",
       "The device's version, or null when the system does not tell it."},
      {"devices", true, "featureReportLength",
       "The feature report length with its report-ID byte, or null."},
      {"devices", true, "usbPort",
       "The USB port it is plugged into, as the system names it (\"1-2.3\"), or null when it "
       "sits on none; --device usb:PORT names it."},
      {"devices", true, "serialNumber",
       "Its serial number, or null when it has none; --device serial:SERIAL names it."},
      {"devices", true, "reader", "Whether it is the card reader."},
      {"update", true, "written",
       "The settings the reader accepted (\"keyboard layout table\", the 13 card texts such as "
       "\"track 2 suffix\", \"decode settings\"); on a failure the ones that got through."},
      {"verify", true, "differences",
       "One object per setting the reader holds otherwise: setting (its name), key (its key in "
       "the settings file, such as \"TK2S\"), file (what update of the file writes) and reader "
       "(what the reader holds). Texts and sentinels are strings in the settings file's notation "
       "(\"<CR>\"), track modes and the output order numbers, the keyboard layout table's values "
       "null. Filled only when the reader was read in full: a reader whose error has the class "
       "\"reader\" could not be read."},
      {"export", true, "keyFile",
       "The key code file written beside the settings file, or null (English, or a failure)."},
      {"read-back", true, "stores",
       "The five stores lowerKeys, upperKeys, language, cardTexts and decode, each a list of its "
       "rows as 264 hex digits; null unless every report arrived."},
      {"read-back", true, "file",
       "With several readers and --out: the reader's file in the folder."},
      {"restore", true, "reportsWritten",
       "The stored reports the reader accepted (53 when it succeeded)."},
      {"keys", true, "key", "The key number."},
      {"keys", true, "layers", "The layers the reader accepted: \"upper\", \"lower\"."},
      {"lcd", true, "action", "The action as typed: \"clear\", \"cursor\", \"read-text\", ..."},
      {"lcd", true, "cursor", "read-cursor: the position, row and column."},
      {"lcd", true, "text", "read-text: the text the display shows."},
      {"sim-init", true, "stateFile", "The state file of the reader made."},
      {"check-layout", false, "layout", "The host layout checked, such as \"de(nodeadkeys)\"."},
      {"check-layout", false, "table",
       "The table checked: \"English\", the built-in German one, or the key code file."},
      {"check-layout", false, "checked", "How many codes were typed."},
      {"check-layout", false, "wrong",
       "Instead of readers: one object per character that does not come out as itself."},
      {"check-layout", false, "layouts",
       "With --find, instead of wrong: the layouts under which the table types the most "
       "characters right, best first."},
      {"check-layout", true, "code", "wrong: the character's number in the reader's code page."},
      {"check-layout", true, "character", "wrong: the character."},
      {"check-layout", true, "modifier", "wrong: the table's modifier code for it."},
      {"check-layout", true, "usage", "wrong: the table's key (a HID keyboard usage)."},
      {"check-layout", true, "typed", "wrong: what the host types instead, \"\" for nothing."},
      {"check-layout", true, "effect",
       "wrong: \"typed\", \"dead key\", \"not combined\", \"no such key\", \"nothing\" or "
       "\"composed\"."},
      {"check-layout", true, "layout", "layouts: the layout's name, as --layout takes it."},
      {"check-layout", true, "right", "layouts: how many characters come out right."},
      {"check-layout", true, "checked", "layouts: how many were typed."},
      {"preview", false, "layout", "The host layout typed on."},
      {"preview", false, "table", "The table the reader types with."},
      {"preview", false, "typed", "The host's text of the whole swipe."},
      {"preview", false, "keystrokes",
       "One object per key press: modifier (the boot keyboard report's modifier byte: 2 Shift, "
       "64 AltGr) and usage."},
      {"preview", false, "parts", "Instead of readers: one object per part, in the order typed."},
      {"preview", true, "part", "The part's name: \"package prefix\", \"track 1 data\", ..."},
      {"preview", true, "track", "1 to 3, or null for a part of no track."},
      {"preview", true, "bytes", "What the reader holds for it."},
      {"preview", true, "typed", "What the host types for it."},
      {"preview", true, "wrong", "The characters that come out wrong, as check-layout lists them."},
      {"swipe-test", false, "typed",
       "The whole text that arrived, the card data masked unless --show-card-data."},
      {"swipe-test", false, "matches", "Whether what arrived is what the settings give."},
      {"swipe-test", false, "keysRead",
       "Whether the reader's own key presses were read beside the characters."},
      {"swipe-test", false, "timing",
       "characters, durationMs, charactersPerSecond, medianGapMs, longestGapMs and "
       "longestGapPart (the part the longest gap falls in)."},
      {"swipe-test", false, "layout", "The host layout the keys were read with."},
      {"swipe-test", false, "table", "The table the settings select."},
      {"swipe-test", false, "reader", "The reader's device path."},
      {"swipe-test", false, "keyboard",
       "The reader's keyboard: its event node, or how it was read."},
      {"swipe-test", false, "parts",
       "Instead of readers: one object per part, in the order typed."},
      {"swipe-test", true, "part", "The part's name, as preview names it."},
      {"swipe-test", true, "track", "1 to 3, or null for a part of no track."},
      {"swipe-test", true, "typed", "What arrived for it, the card data masked."},
      {"swipe-test", true, "intended", "What the settings give for it."},
      {"swipe-test", true, "foreseen", "What the preview foresees the host types for it."},
      {"swipe-test", true, "expected", "Whether it arrived as the settings give it."},
      {"swipe-test", true, "fault",
       "null, or why it differs: \"layout\" (the right keys, other characters), \"settings\" "
       "(other keys), \"card data\" (typed right, but not in the card standard's form), "
       "\"unknown\"."},
      {"swipe-test", true, "faultFromKeys", "Whether the reader's own key presses told the fault."},
      {"swipe-test", true, "form",
       "For the track data: the checks of the card standard's form (startSentinel, endSentinel, "
       "characters, formatCode, fieldSeparators, luhn), cardNumber masked (first six and last "
       "four digits) and on track 1 nameLength (or, with --show-card-data, name)."},
      {"swipe", false, "layout", "The host layout typed on."},
      {"swipe", false, "table", "The table the reader types with: the one it holds."},
      {"swipe", false, "typed", "The host's text of the whole swipe."},
      {"swipe", false, "keystrokes", "The key presses the reader sent, as preview lists them."},
      {"swipe", false, "parts",
       "Empty: the reader's keyboard reports key presses, not the parts they belong to."},
      {"swipe", false, "reader", "The simulated reader's device path."},
      {"swipe", false, "reports",
       "Each input report the reader sent, in hex with the report-ID byte first (\"00 02 00 04 "
       "00 00 00 00 00\" is Shift + A), a report of all keys up after each key."},
  };
  return members;
}

}  // namespace cli
