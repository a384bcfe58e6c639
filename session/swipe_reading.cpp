#include "session/swipe_reading.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "session/swipe_preview.h"
#include "typing/host_typing.h"

namespace session {

namespace {

// A swipe of three full tracks with long texts is well under a thousand characters; what
// arrives past this is not aligned but given to the package suffix, so that any capture is read
// in bounded time.
constexpr std::size_t kMaxAligned = 2048;

constexpr char32_t kFormatCode = U'B';
constexpr char32_t kTrack1Separator = U'^';
constexpr char32_t kTrack2Separator = U'=';
constexpr std::size_t kMaxCardNumber = 19;
constexpr std::size_t kMinName = 2;
constexpr std::size_t kMaxName = 26;
constexpr std::size_t kExpiryAndServiceCode = 7;  // YYMM and three digits
constexpr std::size_t kShownFirstDigits = 6;
constexpr std::size_t kShownLastDigits = 4;
constexpr char32_t kMask = U'*';
// What a press no table entry gives decodes to, in a data part's decoded text.
constexpr char32_t kNoByte = 0xFFFD;

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kLineFeed = 10;

// The modifier bits of a boot report, right ones folded onto left ones except Alt: a reader may
// hold either Shift, but the right Alt is AltGr.
std::uint8_t FoldedModifiers(std::uint8_t modifiers) {
  constexpr std::uint8_t kRightControl = 0x10;
  constexpr std::uint8_t kRightShift = 0x20;
  constexpr std::uint8_t kRightGui = 0x80;
  std::uint8_t folded =
      modifiers & static_cast<std::uint8_t>(~(kRightControl | kRightShift | kRightGui));
  if ((modifiers & kRightControl) != 0) folded |= 0x01;
  if ((modifiers & kRightShift) != 0) folded |= typing::kLeftShift;
  if ((modifiers & kRightGui) != 0) folded |= 0x08;
  return folded;
}

char32_t PressSymbol(const typing::KeyPress& press) {
  return (char32_t{FoldedModifiers(press.modifiers)} << 8) | press.usage;
}

// ISO/IEC 7811's character sets: track 1 the 64 characters 0x20 to 0x5F, tracks 2 and 3 the 16
// characters 0x30 to 0x3F.
bool TrackCarries(int track, char32_t c) {
  return track == 0 ? c >= 0x20 && c <= 0x5F : c >= 0x30 && c <= 0x3F;
}

// What a difference between what arrived and what the settings give costs. A symbol the
// settings give that is missing costs more than one too many, and one that differs more than
// both: a sentinel is then kept where it arrived, and a text before it (a prefix the settings do
// not give) stays in front of it instead of being taken for the track's data.
constexpr int kExtraCost = 2;
constexpr int kMissingCost = 3;
constexpr int kDifferCost = kExtraCost + kMissingCost + 1;

// What a track's data may arrive as: its characters as themselves and as the host's layout types
// them, and the key presses the table gives for them.
struct TrackSymbols {
  std::set<char32_t> characters;
  std::set<char32_t> presses;
};

// Characters of what the host typed are aligned with what the settings give; key presses with
// the presses the table gives. A data part's data is a run of the symbols its track may carry:
// anything else in it costs as a symbol too many, so that a text around the data (a prefix the
// settings do not give) is not taken for the data of a track that cannot hold it.
struct Element {
  char32_t symbol = 0;
  bool anything = false;
  std::size_t part = 0;
  // A character the host's layout makes of the byte instead, as the preview foresees: it fits as
  // well, so that a layout's mistyping does not hide where the parts lie.
  char32_t foreseen = 0;
  // For a run: the symbols it takes for nothing.
  const std::set<char32_t>* carried = nullptr;

  int Cost(char32_t input) const {
    return input == symbol || (foreseen != 0 && input == foreseen) ? 0 : kDifferCost;
  }
  int RunCost(char32_t input) const {
    return carried == nullptr || carried->contains(input) ? 0 : kExtraCost;
  }
};

enum class Step : std::uint8_t { Both, ElementOnly, InputOnly };

// The least cost of `input` against `elements`, as the costs above price each difference; a run
// takes the symbols its track carries for nothing.
int AlignmentCost(const std::vector<Element>& elements, std::u32string_view input) {
  std::vector<int> row(input.size() + 1);
  for (std::size_t j = 0; j <= input.size(); ++j) row[j] = kExtraCost * static_cast<int>(j);
  std::vector<int> next(row.size());
  for (const Element& element : elements) {
    next[0] = element.anything ? row[0] : row[0] + kMissingCost;
    for (std::size_t j = 1; j <= input.size(); ++j) {
      if (element.anything) {
        next[j] = std::min(row[j], next[j - 1] + element.RunCost(input[j - 1]));
      } else {
        next[j] = std::min({row[j - 1] + element.Cost(input[j - 1]), row[j] + kMissingCost,
                            next[j - 1] + kExtraCost});
      }
    }
    row.swap(next);
  }
  return row[input.size()];
}

// The part each symbol of `input` falls in, on the least-cost alignment. Symbols before every
// element go to the first part, those after the last element to the last part, any other
// symbol too many to the part of the element before it.
std::vector<std::size_t> AlignParts(const std::vector<Element>& elements, std::u32string_view input,
                                    std::size_t lastPart) {
  const std::size_t rows = elements.size() + 1;
  const std::size_t columns = input.size() + 1;
  std::vector<Step> steps(rows * columns, Step::InputOnly);
  std::vector<int> row(columns);
  for (std::size_t j = 0; j < columns; ++j) row[j] = kExtraCost * static_cast<int>(j);
  std::vector<int> next(columns);
  for (std::size_t i = 1; i < rows; ++i) {
    const Element& element = elements[i - 1];
    next[0] = element.anything ? row[0] : row[0] + kMissingCost;
    steps[i * columns] = Step::ElementOnly;
    for (std::size_t j = 1; j < columns; ++j) {
      int best = 0;
      Step step = Step::Both;
      if (element.anything) {
        best = next[j - 1] + element.RunCost(input[j - 1]);
        step = Step::InputOnly;
        if (row[j] < best) {
          best = row[j];
          step = Step::ElementOnly;
        }
      } else {
        // Where a symbol too many may go in more than one place, the later part takes it.
        best = next[j - 1] + kExtraCost;
        step = Step::InputOnly;
        if (row[j - 1] + element.Cost(input[j - 1]) < best) {
          best = row[j - 1] + element.Cost(input[j - 1]);
          step = Step::Both;
        }
        if (row[j] + kMissingCost < best) {
          best = row[j] + kMissingCost;
          step = Step::ElementOnly;
        }
      }
      next[j] = best;
      steps[i * columns + j] = step;
    }
    row.swap(next);
  }
  std::vector<std::size_t> parts(input.size(), 0);
  std::size_t i = rows - 1;
  std::size_t j = columns - 1;
  while (j > 0) {
    const Step step = i == 0 ? Step::InputOnly : steps[i * columns + j];
    if (step == Step::ElementOnly) {
      --i;
      continue;
    }
    if (step == Step::Both) {
      parts[j - 1] = elements[i - 1].part;
      --i;
    } else if (i == 0) {
      parts[j - 1] = 0;
    } else if (i == rows - 1) {
      parts[j - 1] = lastPart;
    } else {
      parts[j - 1] = elements[i - 1].part;
    }
    --j;
  }
  return parts;
}

bool LineFeedOfBreak(const typing::TypedByte& byte, const typing::TypedByte* before) {
  return byte.keys.code == kLineFeed && byte.keys.kind == typing::EntryKind::NoKey &&
         before != nullptr && before->keys.code == kCarriageReturn;
}

// One way the swipe may have gone: which tracks were read, and so its parts.
struct Candidate {
  SwipePreview preview;
  std::vector<std::u32string> intended;  // per part
  std::vector<Element> characters;
  std::vector<Element> presses;
};

Candidate MakeCandidate(const SwipeSettings& settings, const keytext::LanguageTable& table,
                        typing::HostLayout& layout, const SampleCard& card,
                        const std::array<TrackSymbols, kTrackCount>& tracks) {
  Candidate candidate;
  candidate.preview = PreviewSwipe(SwipeParts(settings, card), table, layout);
  for (std::size_t at = 0; at < candidate.preview.parts.size(); ++at) {
    const PreviewPart& part = candidate.preview.parts[at];
    std::u32string intended;
    std::u32string foreseen;  // per character of `intended`: the layout's, or 0
    for (std::size_t b = 0; b < part.bytes.size(); ++b) {
      const typing::TypedByte& byte = part.bytes[b];
      if (LineFeedOfBreak(byte, b > 0 ? &part.bytes[b - 1] : nullptr)) continue;
      intended += typing::ExpectedCharacter(byte.keys.code);
      foreseen += byte.typed.size() == 1 ? byte.typed.front() : char32_t{0};
    }
    const bool data = part.part.kind == SwipePartKind::TrackData;
    const int track = part.part.track;
    const bool start = data && settings.startSentinels[track] != 0;
    const auto add = [&](std::vector<Element>& to, const std::u32string& symbols, std::size_t from,
                         std::size_t count, const std::u32string* alternates) {
      for (std::size_t s = from; s < from + count; ++s)
        to.push_back(
            {symbols[s], false, at, alternates != nullptr ? (*alternates)[s] : 0, nullptr});
    };
    std::u32string presses;
    std::size_t startPresses = 0;
    for (std::size_t b = 0; b < part.bytes.size(); ++b) {
      for (const typing::KeyPress& press : part.bytes[b].keys.presses)
        presses += PressSymbol(press);
      if (b == 0 && start) startPresses = presses.size();
    }
    if (!data) {
      add(candidate.characters, intended, 0, intended.size(), &foreseen);
      add(candidate.presses, presses, 0, presses.size(), nullptr);
    } else {
      const std::size_t startCharacters = start ? 1 : 0;
      add(candidate.characters, intended, 0, startCharacters, &foreseen);
      candidate.characters.push_back({0, true, at, 0, &tracks[track].characters});
      add(candidate.characters, intended, startCharacters, intended.size() - startCharacters,
          &foreseen);
      add(candidate.presses, presses, 0, startPresses, nullptr);
      candidate.presses.push_back({0, true, at, 0, &tracks[track].presses});
      add(candidate.presses, presses, startPresses, presses.size() - startPresses, nullptr);
    }
    candidate.intended.push_back(std::move(intended));
  }
  return candidate;
}

// A track's sentinels stand around its data, never in it.
std::array<TrackSymbols, kTrackCount> SymbolsOfTracks(const SwipeSettings& settings,
                                                      const keytext::LanguageTable& table,
                                                      typing::HostLayout& layout) {
  std::array<TrackSymbols, kTrackCount> tracks;
  for (int code = 0x20; code <= 0x5F; ++code) {
    const typing::ByteKeys keys = typing::KeysOfByte(static_cast<std::uint8_t>(code), table);
    const std::vector<typing::TypedKey> typed = layout.Type(keys.presses);
    for (int track = 0; track < kTrackCount; ++track) {
      if (!TrackCarries(track, static_cast<char32_t>(code)) ||
          code == settings.startSentinels[track] || code == settings.endSentinels[track]) {
        continue;
      }
      tracks[track].characters.insert(static_cast<char32_t>(code));
      for (const typing::TypedKey& key : typed)
        for (const char32_t c : key.text) tracks[track].characters.insert(c);
      for (const typing::KeyPress& press : keys.presses)
        tracks[track].presses.insert(PressSymbol(press));
    }
  }
  return tracks;
}

// Every way the enabled tracks may have been read, all read first.
std::vector<SampleCard> PossibleCards(const SwipeSettings& settings) {
  std::vector<int> enabled;
  for (int track = 0; track < kTrackCount; ++track)
    if (settings.modes[track] != kTrackModeDisable) enabled.push_back(track);
  std::vector<SampleCard> cards;
  const unsigned all = (1u << enabled.size()) - 1;
  for (unsigned read = all + 1; read-- > 0;) {
    SampleCard card;
    for (std::size_t at = 0; at < enabled.size(); ++at)
      if ((read & (1u << at)) != 0) card.tracks[enabled[at]] = "";
    cards.push_back(card);
  }
  return cards;
}

// The byte each press or press sequence of the table stands for: a dead-key entry's two presses
// first, then single ones; the lowest code where several bytes share keys.
class PressDecoder {
 public:
  explicit PressDecoder(const keytext::LanguageTable& table) {
    for (int code = 255; code >= 0; --code) {
      const typing::ByteKeys keys = typing::KeysOfByte(static_cast<std::uint8_t>(code), table);
      std::u32string symbols;
      for (const typing::KeyPress& press : keys.presses) symbols += PressSymbol(press);
      if (!symbols.empty()) bytes_[symbols] = static_cast<std::uint8_t>(code);
    }
  }

  // The characters of the bytes `presses` stand for; kNoByte for a press no entry gives.
  std::u32string Decode(const std::vector<typing::KeyPress>& presses) const {
    std::u32string text;
    for (std::size_t at = 0; at < presses.size();) {
      if (at + 1 < presses.size()) {
        const std::u32string pair{PressSymbol(presses[at]), PressSymbol(presses[at + 1])};
        if (const auto found = bytes_.find(pair); found != bytes_.end()) {
          text += typing::ExpectedCharacter(found->second);
          at += 2;
          continue;
        }
      }
      const auto found = bytes_.find(std::u32string(1, PressSymbol(presses[at])));
      text += found != bytes_.end() ? typing::ExpectedCharacter(found->second) : kNoByte;
      ++at;
    }
    return text;
  }

 private:
  std::map<std::u32string, std::uint8_t> bytes_;
};

bool IsDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

bool LuhnRight(std::string_view digits) {
  if (digits.size() < 2) return false;
  int sum = 0;
  bool doubled = false;
  for (auto at = digits.rbegin(); at != digits.rend(); ++at) {
    int digit = *at - '0';
    if (doubled) {
      digit *= 2;
      if (digit > 9) digit -= 9;
    }
    sum += digit;
    doubled = !doubled;
  }
  return sum % 10 == 0;
}

std::string Ascii(std::u32string_view text) {
  std::string ascii;
  for (const char32_t c : text) ascii += c < 0x80 ? static_cast<char>(c) : '?';
  return ascii;
}

// The data between the sentinels: where each field of the ISO/IEC 7813 form lies.
struct DataFields {
  std::size_t bodyBegin = 0;
  std::size_t bodyEnd = 0;
  std::size_t numberBegin = 0;
  std::size_t numberEnd = 0;  // the separator after it, or where the digits stop
  bool numberEnded = false;   // a separator ends it
};

DataFields FieldsOf(std::u32string_view typed, int track, bool start, bool end) {
  DataFields fields;
  fields.bodyBegin = start ? 1 : 0;
  fields.bodyEnd = typed.size() - (end && typed.size() > fields.bodyBegin ? 1 : 0);
  fields.numberBegin = fields.bodyBegin;
  if (track == 0 && fields.numberBegin < fields.bodyEnd && typed[fields.numberBegin] == kFormatCode)
    ++fields.numberBegin;
  const char32_t separator = track == 0 ? kTrack1Separator : kTrack2Separator;
  std::size_t at = fields.numberBegin;
  while (at < fields.bodyEnd && at - fields.numberBegin < kMaxCardNumber && IsDigit(typed[at]))
    ++at;
  fields.numberEnd = at;
  fields.numberEnded = at < fields.bodyEnd && typed[at] == separator;
  return fields;
}

TrackForm CheckForm(std::u32string_view typed, int track, std::optional<char32_t> startSentinel,
                    std::optional<char32_t> endSentinel) {
  TrackForm form;
  form.track = track;
  const bool start = startSentinel && !typed.empty() && typed.front() == *startSentinel;
  // One character is not both sentinels.
  const bool end = endSentinel && typed.size() > (start ? 1u : 0u) && typed.back() == *endSentinel;
  form.startSentinel = !startSentinel || start;
  form.endSentinel = !endSentinel || end;
  const DataFields fields = FieldsOf(typed, track, start, end);
  form.dataBegin = fields.bodyBegin;
  form.dataEnd = fields.bodyEnd;
  const std::u32string_view body =
      typed.substr(fields.bodyBegin, fields.bodyEnd - fields.bodyBegin);
  form.characters =
      std::all_of(body.begin(), body.end(), [track](char32_t c) { return TrackCarries(track, c); });
  if (track == 2) return form;
  if (track == 0) form.formatCode = !body.empty() && body.front() == kFormatCode;
  const std::u32string_view number =
      typed.substr(fields.numberBegin, fields.numberEnd - fields.numberBegin);
  form.cardNumber = Ascii(number);
  form.luhn = LuhnRight(form.cardNumber);
  bool separators = !number.empty() && fields.numberEnded;
  std::size_t rest = fields.numberEnd + 1;
  if (separators && track == 0) {
    const std::size_t nameEnd = typed.find(kTrack1Separator, rest);
    if (nameEnd == std::u32string_view::npos || nameEnd >= fields.bodyEnd) {
      separators = false;
    } else {
      form.name = Ascii(typed.substr(rest, nameEnd - rest));
      separators = form.name.size() >= kMinName && form.name.size() <= kMaxName;
      rest = nameEnd + 1;
    }
  }
  if (separators) {
    separators =
        fields.bodyEnd >= rest + kExpiryAndServiceCode &&
        std::all_of(typed.begin() + static_cast<std::ptrdiff_t>(rest),
                    typed.begin() + static_cast<std::ptrdiff_t>(rest + kExpiryAndServiceCode),
                    IsDigit);
  }
  form.fieldSeparators = separators;
  return form;
}

std::optional<char32_t> Sentinel(std::uint8_t byte) {
  if (byte == 0) return std::nullopt;
  return typing::ExpectedCharacter(byte);
}

// Every character track `track` can carry types as itself with the table on the layout: a data
// part that arrived out of form is then the card's, not the layout's.
bool LayoutTypesTrack(int track, const keytext::LanguageTable& table, typing::HostLayout& layout) {
  for (char32_t c = 0x20; c <= 0x5F; ++c) {
    if (!TrackCarries(track, c)) continue;
    const typing::ByteKeys keys[] = {typing::KeysOfByte(static_cast<std::uint8_t>(c), table)};
    if (!typing::TypeOnHost(keys, layout).front().right) return false;
  }
  return true;
}

std::vector<typing::KeyPress> FoldedPresses(const std::vector<typing::KeyPress>& presses) {
  std::vector<typing::KeyPress> folded = presses;
  for (typing::KeyPress& press : folded) press.modifiers = FoldedModifiers(press.modifiers);
  return folded;
}

void JudgeTextPart(ReadPart& part, const PreviewPart& preview, bool keysRead) {
  part.expected = part.typed == part.intended;
  if (part.expected) return;
  if (keysRead) {
    std::vector<typing::KeyPress> model;
    for (const typing::TypedByte& byte : preview.bytes)
      model.insert(model.end(), byte.keys.presses.begin(), byte.keys.presses.end());
    part.faultFromKeys = true;
    part.fault = FoldedPresses(part.presses) == FoldedPresses(model) ? PartFault::Layout
                                                                     : PartFault::Settings;
    return;
  }
  part.fault = part.typed == part.foreseen ? PartFault::Layout : PartFault::Unknown;
}

void JudgeDataPart(ReadPart& part, const SwipeSettings& settings, const PressDecoder& decoder,
                   bool keysRead, bool layoutTypesTrack) {
  const int track = part.part.track;
  const std::optional<char32_t> start = Sentinel(settings.startSentinels[track]);
  const std::optional<char32_t> end = Sentinel(settings.endSentinels[track]);
  part.form = CheckForm(part.typed, track, start, end);
  const TrackForm& form = *part.form;
  const bool framed = form.startSentinel && form.endSentinel && form.characters;
  if (keysRead) {
    const std::u32string decoded = decoder.Decode(part.presses);
    const TrackForm sent = CheckForm(decoded, track, start, end);
    const bool keysFramed =
        decoded.find(kNoByte) == std::u32string::npos && sent.startSentinel && sent.endSentinel;
    part.expected = framed && form.AllRight() && decoded == part.typed;
    if (part.expected) return;
    part.faultFromKeys = true;
    if (!keysFramed) {
      part.fault = PartFault::Settings;
    } else if (decoded != part.typed) {
      part.fault = PartFault::Layout;
    } else {
      part.fault = PartFault::CardData;
    }
    return;
  }
  part.expected = framed && form.AllRight();
  if (part.expected) return;
  if (!form.startSentinel || !form.endSentinel) {
    // Sentinels that the preview foresees this layout to mistype, arrived as it foresees them.
    std::u32string arrived;
    if (start && !part.typed.empty()) arrived += part.typed.front();
    if (end && part.typed.size() > (start ? 1u : 0u)) arrived += part.typed.back();
    part.fault = part.foreseen != part.intended && arrived == part.foreseen ? PartFault::Layout
                                                                            : PartFault::Unknown;
    return;
  }
  part.fault = form.characters && layoutTypesTrack ? PartFault::CardData : PartFault::Unknown;
}

SwipeTiming TimingOf(const std::vector<typing::TimedCharacter>& characters,
                     const std::vector<std::size_t>& partOf) {
  SwipeTiming timing;
  timing.characters = characters.size();
  if (characters.size() < 2) return timing;
  std::vector<std::chrono::microseconds> gaps;
  gaps.reserve(characters.size() - 1);
  for (std::size_t at = 1; at < characters.size(); ++at) {
    const auto gap = std::max(characters[at].time - characters[at - 1].time, typing::KeyTime{0});
    if (gaps.empty() || gap > timing.longestGap) {
      timing.longestGap = gap;
      timing.longestGapBefore = at;
      timing.longestGapPart = partOf[at];
    }
    gaps.push_back(gap);
  }
  timing.duration = std::max(characters.back().time - characters.front().time, typing::KeyTime{0});
  std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2),
                   gaps.end());
  timing.medianGap = gaps[gaps.size() / 2];
  if (timing.duration.count() > 0) {
    timing.charactersPerSecond = static_cast<double>(characters.size() - 1) * 1e6 /
                                 static_cast<double>(timing.duration.count());
  }
  return timing;
}

// What arrived for a part, one part per symbol, the symbols past the aligned ones given to the
// last part.
std::vector<std::size_t> PartsOf(const std::vector<Element>& elements, std::u32string_view input,
                                 std::size_t lastPart) {
  const std::size_t aligned = std::min(input.size(), kMaxAligned);
  std::vector<std::size_t> parts = AlignParts(elements, input.substr(0, aligned), lastPart);
  parts.resize(input.size(), lastPart);
  return parts;
}

}  // namespace

bool TrackForm::AllRight() const {
  return startSentinel && endSentinel && characters && formatCode.value_or(true) &&
         fieldSeparators.value_or(true) && luhn.value_or(true);
}

bool SwipeReading::Matches() const {
  return std::all_of(parts.begin(), parts.end(),
                     [](const ReadPart& part) { return part.expected; });
}

std::u32string SwipeReading::Typed() const {
  std::u32string text;
  for (const ReadPart& part : parts) text += part.typed;
  return text;
}

const ReadPart* SwipeReading::FirstDifferent() const {
  const auto found =
      std::find_if(parts.begin(), parts.end(), [](const ReadPart& part) { return !part.expected; });
  return found == parts.end() ? nullptr : &*found;
}

SwipeReading ReadSwipe(const SwipeSettings& settings, const keytext::LanguageTable& table,
                       typing::HostLayout& layout, const CapturedSwipe& swipe) {
  std::u32string characters;
  characters.reserve(swipe.characters.size());
  for (const typing::TimedCharacter& character : swipe.characters)
    characters += character.character;
  const std::u32string_view aligned =
      std::u32string_view(characters).substr(0, std::min(characters.size(), kMaxAligned));

  // The way the swipe went that fits what arrived best.
  // The reader's own presses tell it best where they were caught: no layout stands between.
  std::u32string pressSymbols;
  if (swipe.presses) {
    for (const typing::TimedPress& press : *swipe.presses) pressSymbols += PressSymbol(press.press);
  }
  const std::u32string_view alignedPresses =
      std::u32string_view(pressSymbols).substr(0, std::min(pressSymbols.size(), kMaxAligned));
  const std::array<TrackSymbols, kTrackCount> tracks = SymbolsOfTracks(settings, table, layout);
  std::optional<Candidate> best;
  int bestCost = std::numeric_limits<int>::max();
  for (const SampleCard& card : PossibleCards(settings)) {
    Candidate candidate = MakeCandidate(settings, table, layout, card, tracks);
    const int cost = swipe.presses ? AlignmentCost(candidate.presses, alignedPresses)
                                   : AlignmentCost(candidate.characters, aligned);
    if (cost < bestCost) {
      bestCost = cost;
      best = std::move(candidate);
    }
  }

  SwipeReading reading;
  reading.layout = layout.Name();
  reading.keysRead = swipe.presses.has_value();
  const std::size_t lastPart = best->preview.parts.size() - 1;
  for (std::size_t at = 0; at < best->preview.parts.size(); ++at) {
    ReadPart part;
    part.part = best->preview.parts[at].part;
    part.intended = best->intended[at];
    part.foreseen = best->preview.parts[at].Typed();
    reading.parts.push_back(std::move(part));
  }
  const std::vector<std::size_t> characterParts = PartsOf(best->characters, characters, lastPart);
  for (std::size_t at = 0; at < characters.size(); ++at) {
    ReadPart& part = reading.parts[characterParts[at]];
    part.typed += characters[at];
    part.times.push_back(swipe.characters[at].time);
  }
  if (swipe.presses) {
    const std::vector<std::size_t> pressParts = PartsOf(best->presses, pressSymbols, lastPart);
    for (std::size_t at = 0; at < pressSymbols.size(); ++at)
      reading.parts[pressParts[at]].presses.push_back((*swipe.presses)[at].press);
  }

  const PressDecoder decoder(table);
  std::array<std::optional<bool>, kTrackCount> layoutTypesTrack{};
  for (std::size_t at = 0; at < reading.parts.size(); ++at) {
    ReadPart& part = reading.parts[at];
    if (part.part.kind != SwipePartKind::TrackData) {
      JudgeTextPart(part, best->preview.parts[at], reading.keysRead);
      continue;
    }
    std::optional<bool>& typesTrack = layoutTypesTrack[part.part.track];
    if (!typesTrack) typesTrack = LayoutTypesTrack(part.part.track, table, layout);
    JudgeDataPart(part, settings, decoder, reading.keysRead, *typesTrack);
  }
  reading.timing = TimingOf(swipe.characters, characterParts);
  return reading;
}

std::string MaskedCardNumber(std::string_view number) {
  std::string masked(number);
  const std::size_t size = masked.size();
  const std::size_t shownFirst =
      size > kShownFirstDigits + kShownLastDigits ? kShownFirstDigits : 0;
  const std::size_t shownLast = size > kShownLastDigits ? kShownLastDigits : 0;
  for (std::size_t at = shownFirst; at + shownLast < size; ++at) masked[at] = '*';
  return masked;
}

std::u32string MaskedText(const ReadPart& part) {
  std::u32string masked = part.typed;
  if (part.part.kind == SwipePartKind::TrackData && part.form) {
    const TrackForm& form = *part.form;
    const int track = part.part.track;
    const DataFields fields =
        FieldsOf(part.typed, track, form.dataBegin == 1, form.dataEnd < part.typed.size());
    const std::size_t number = fields.numberEnd - fields.numberBegin;
    // A card number that no separator ends may run into the data after it: only its first
    // digits are shown.
    const std::size_t shownLast =
        fields.numberEnded && number > kShownFirstDigits + kShownLastDigits ? kShownLastDigits : 0;
    const std::size_t shownFirst =
        number > kShownFirstDigits + (fields.numberEnded ? kShownLastDigits : 0) ? kShownFirstDigits
                                                                                 : 0;
    for (std::size_t at = fields.bodyBegin; at < fields.bodyEnd; ++at) {
      const char32_t c = masked[at];
      const bool inNumber = at >= fields.numberBegin && at < fields.numberEnd;
      if (inNumber) {
        const std::size_t place = at - fields.numberBegin;
        if (place < shownFirst || place + shownLast >= number) continue;
      } else if (c == kTrack1Separator || c == kTrack2Separator ||
                 (track == 0 && at == fields.bodyBegin && c == kFormatCode)) {
        continue;
      }
      masked[at] = kMask;
    }
    return masked;
  }
  if (part.expected) return masked;
  for (std::size_t at = 0; at < masked.size(); ++at) {
    const char32_t c = masked[at];
    const bool letter = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    if (IsDigit(c) || (letter && (at >= part.intended.size() || part.intended[at] != c)))
      masked[at] = kMask;
  }
  return masked;
}

std::u32string MaskedTyped(const SwipeReading& reading) {
  std::u32string text;
  for (const ReadPart& part : reading.parts) text += MaskedText(part);
  return text;
}

}  // namespace session
