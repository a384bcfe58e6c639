#pragma once

// A swipe a real reader typed, read part by part against the settings: which parts arrived as
// the settings give them and which did not, with what the preview foresaw beside each; the
// typing speed and the gaps; the ISO/IEC 7813 form of the track data and the card number's Luhn
// digit; and, where the reader's own key presses were caught, whether a difference is the
// host's layout's (the reader sent the keys the table gives, the host made other characters) or
// the settings' (the reader sent other keys). Both front ends show it:
//
//   CapturedSwipe swipe;                       // from the window's capture field, or:
//   swipe.characters = typing::TypeCapture(result.presses, layout);   // msrctl's evdev capture
//   swipe.presses = result.presses;            // where the reader's key codes could be read
//   SwipeReading reading = ReadSwipe(swipeSettings, table, layout, swipe);
//   reading.Matches();                         // msrctl swipe-test's exit status 0 or 1
//   MaskedText(reading.parts[i]);              // what may be shown without "Show card data"
//
// A captured swipe carries a card number and a name: a SwipeReading holds them in the clear (so
// that "Show card data" can show them) and nothing here writes them anywhere. Front ends show
// MaskedText and MaskedCardNumber unless the operator asks for the card data, and never write a
// reading to a trace, a log, standard error or a file.
//
// The card swiped is unknown: a track's data part is read as the settings frame it (start
// sentinel, any data, end sentinel), whether each track was read (data) or not (its error
// message) and so which delimiter follows are taken from what arrived. Any characters and any
// timing give a reading; characters past the last part belong to the package suffix.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "keytext/language_tables.h"
#include "session/swipe_model.h"
#include "typing/host_layout.h"
#include "typing/key_capture.h"

namespace session {

// What a capture caught, in the order it arrived.
struct CapturedSwipe {
  // The characters as the host produced them, each with its key's time.
  std::vector<typing::TimedCharacter> characters;
  // The reader's own key presses, where the capture could read them (Linux: the reader's event
  // node; Windows: Raw Input); none where it could not.
  std::optional<std::vector<typing::TimedPress>> presses;
};

// Why a part differs from what the settings give.
enum class PartFault {
  None,
  // The host's layout: the reader sent the keys the table gives for the settings' bytes and the
  // host made other characters of them. Without the reader's key presses: what arrived is what
  // the preview foresees for this layout.
  Layout,
  // The reader sent other keys than the settings and the table give: it holds other settings or
  // another table than the ones compared with.
  Settings,
  // The reader typed the data as it read it and the host typed it right, but the data is not in
  // the ISO/IEC 7813 form (a card of another kind, or a bad read).
  CardData,
  // Without the reader's key presses, and not what the preview foresees: no telling which.
  Unknown,
};

// The ISO/IEC 7813 form of a track's data, checked on what arrived. Tracks 1 and 2 have the
// form; track 3 is checked for its characters only (the optional members stay empty).
struct TrackForm {
  int track = 0;               // 0 to 2
  bool startSentinel = false;  // the part begins with the settings' start sentinel (or none set)
  bool endSentinel = false;    // it ends with the settings' end sentinel (or none set)
  bool characters = false;     // every character of the data is one the track can carry
  std::optional<bool> formatCode;       // track 1: "B" first
  std::optional<bool> fieldSeparators;  // track 1: "^" after the number and after the name;
                                        // track 2: "=" after the number; with the expiry date and
                                        // service code (seven digits) after the last
  std::optional<bool> luhn;             // the card number's last digit is its Luhn check digit
  std::string cardNumber;               // card data: show MaskedCardNumber
  std::string name;                     // track 1's name, card data: show its length
  // Where the data between the sentinels lies in the part's text (those that are right).
  std::size_t dataBegin = 0;
  std::size_t dataEnd = 0;

  bool AllRight() const;
};

struct ReadPart {
  // The part the settings give: its kind and track, and the settings' bytes (for a data part:
  // the sentinels alone, the data is the card's).
  SwipePart part;
  // What the settings give, as characters (CR for "<CR>"); a data part: its sentinels.
  std::u32string intended;
  // What the preview gives on the host layout for this part (a data part: its sentinels).
  std::u32string foreseen;
  // What arrived for it: card data in the clear.
  std::u32string typed;
  // The times of the characters of `typed`.
  std::vector<typing::KeyTime> times;
  // The reader's presses that fell in this part, where they were caught.
  std::vector<typing::KeyPress> presses;
  bool expected = false;  // arrived as the settings give it
  PartFault fault = PartFault::None;
  // The reader's key presses decided `fault` (rather than the preview's foresight).
  bool faultFromKeys = false;
  std::optional<TrackForm> form;  // the data parts
};

struct SwipeTiming {
  std::size_t characters = 0;
  std::chrono::microseconds duration{};  // first character to last
  double charactersPerSecond = 0;        // 0 with fewer than two characters
  std::chrono::microseconds medianGap{};
  std::chrono::microseconds longestGap{};
  // The character the longest gap came before, and its part (an index of SwipeReading::parts);
  // both 0 with fewer than two characters.
  std::size_t longestGapBefore = 0;
  std::size_t longestGapPart = 0;
};

struct SwipeReading {
  std::vector<ReadPart> parts;
  SwipeTiming timing;
  bool keysRead = false;  // the reader's key presses were caught and compared
  std::string layout;     // the host layout's name the preview used

  // Every part arrived as the settings give it.
  bool Matches() const;
  // Everything that arrived: card data in the clear.
  std::u32string Typed() const;
  // The first part that differs, or none.
  const ReadPart* FirstDifferent() const;
};

// `swipe` read against what `settings` and `table` give on `layout`.
SwipeReading ReadSwipe(const SwipeSettings& settings, const keytext::LanguageTable& table,
                       typing::HostLayout& layout, const CapturedSwipe& swipe);

// A card number with all but its first six and last four digits as "*" (shorter numbers: every
// digit but the last four; four or fewer: all masked).
std::string MaskedCardNumber(std::string_view number);

// What arrived for `part`, fit to show without the card data: in a data part the card number
// masked as MaskedCardNumber does, the name, expiry date, service code and discretionary data
// as one "*" per character, the sentinels and separators as they are. In another part that
// differs, every digit and any ASCII letter that is not the settings' own character at its place
// is a "*", so that track data that arrived out of place stays hidden.
std::u32string MaskedText(const ReadPart& part);
// The whole swipe so.
std::u32string MaskedTyped(const SwipeReading& reading);

}  // namespace session
