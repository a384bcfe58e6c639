#include "cli/swipe_test_wording.h"

#include <cstdio>

#include "cli/json_text.h"
#include "cli/typing_wording.h"

namespace cli {

namespace {

std::u32string Shown(const session::ReadPart& part, bool showCardData) {
  return showCardData ? part.typed : session::MaskedText(part);
}

const char* FaultName(session::PartFault fault) {
  switch (fault) {
    case session::PartFault::None:
      return "none";
    case session::PartFault::Layout:
      return "layout";
    case session::PartFault::Settings:
      return "settings";
    case session::PartFault::CardData:
      return "card data";
    case session::PartFault::Unknown:
      return "unknown";
  }
  return "unknown";
}

std::string Milliseconds(std::chrono::microseconds time) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f ms", static_cast<double>(time.count()) / 1000.0);
  return text;
}

std::string Right(bool right) {
  return right ? "right" : "WRONG";
}

// "ISO/IEC 7813: format code right, field separators right, ...; card number 411111******1111,
// name of 9 characters".
std::string FormWording(const session::TrackForm& form, bool showCardData) {
  std::string text = "start sentinel " + Right(form.startSentinel) + ", end sentinel " +
                     Right(form.endSentinel) + ", characters " + Right(form.characters);
  if (form.formatCode) text += ", format code " + Right(*form.formatCode);
  if (form.fieldSeparators) text += ", field separators " + Right(*form.fieldSeparators);
  if (form.luhn) text += ", Luhn digit " + Right(*form.luhn);
  if (!form.cardNumber.empty()) {
    text += "; card number " +
            (showCardData ? form.cardNumber : session::MaskedCardNumber(form.cardNumber));
  }
  if (form.track == 0 && form.fieldSeparators.value_or(false)) {
    text += showCardData ? ", name \"" + form.name + "\""
                         : ", name of " + std::to_string(form.name.size()) + " characters";
  }
  return text;
}

Json FormJson(const session::TrackForm& form, bool showCardData) {
  const auto optional = [](const std::optional<bool>& value) {
    return value ? Json(*value) : Json(nullptr);
  };
  Json json{{"startSentinel", form.startSentinel},
            {"endSentinel", form.endSentinel},
            {"characters", form.characters},
            {"formatCode", optional(form.formatCode)},
            {"fieldSeparators", optional(form.fieldSeparators)},
            {"luhn", optional(form.luhn)},
            {"cardNumber", JsonText(showCardData ? form.cardNumber
                                                 : session::MaskedCardNumber(form.cardNumber))}};
  if (form.track == 0) {
    if (showCardData) {
      json["name"] = JsonText(form.name);
    } else {
      json["nameLength"] = form.name.size();
    }
  }
  return json;
}

}  // namespace

std::string FaultWording(const session::ReadPart& part, const std::string& layout) {
  switch (part.fault) {
    case session::PartFault::Layout:
      return part.faultFromKeys
                 ? "the reader sent the keys its table gives, and the host's layout " + layout +
                       " made other characters of them (\"msrctl check-layout\" names what the "
                       "table mistypes under it)"
                 : "this is what the preview foresees under the layout " + layout +
                       ": the reader's table does not suit it (\"msrctl check-layout\" names "
                       "what it mistypes)";
    case session::PartFault::Settings:
      return "the reader sent other keys than these settings and their table give: it holds "
             "other settings (send them with \"msrctl update\")";
    case session::PartFault::CardData:
      return "the track's data is not in the ISO/IEC 7813 form: a card of another kind, or a "
             "bad read (swipe again, or swipe a bank or test card)";
    case session::PartFault::Unknown:
      return "whether the layout or the settings are to blame cannot be told without the "
             "reader's own key codes";
    case session::PartFault::None:
      break;
  }
  return "it differs";
}

void PrintSwipeReading(const session::SwipeReading& reading, const SwipeTestHeading& heading,
                       bool showCardData, std::ostream& out) {
  out << "Swipe from " << heading.reader << " (" << heading.keyboard << "), layout "
      << heading.layout << ", table " << heading.table << ".\n";
  for (const session::ReadPart& part : reading.parts) {
    std::string label = session::SwipePartName(part.part) + ":";
    label.resize(std::max<std::size_t>(label.size() + 1, 32), ' ');
    out << label << (part.expected ? "expected   " : "DIFFERENT  ")
        << TypedText(Shown(part, showCardData));
    if (!part.expected) {
      out << "; the settings give " << TypedText(part.intended);
      if (part.foreseen != part.intended) {
        out << ", the preview foresees " << TypedText(part.foreseen);
      }
      if (part.part.kind == session::SwipePartKind::TrackData) out << " around the data";
    }
    out << "\n";
    if (part.form) out << "  " << FormWording(*part.form, showCardData) << "\n";
    if (!part.expected) out << "  " << FaultWording(part, reading.layout) << ".\n";
  }
  std::u32string typed;
  for (const session::ReadPart& part : reading.parts) typed += Shown(part, showCardData);
  out << "The host typed: " << TypedText(typed) << "\n";
  const session::SwipeTiming& timing = reading.timing;
  if (timing.characters >= 2) {
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.0f", timing.charactersPerSecond);
    out << timing.characters << " characters in " << Milliseconds(timing.duration) << " (" << speed
        << " a second); gaps of " << Milliseconds(timing.medianGap) << " typically, the longest "
        << Milliseconds(timing.longestGap) << " in "
        << session::SwipePartName(reading.parts[timing.longestGapPart].part) << ".\n";
  }
  if (!reading.keysRead) {
    out << "The reader's own key codes were not read: a difference cannot be told to be the "
           "layout's or the settings'.\n";
  }
  if (const session::ReadPart* first = reading.FirstDifferent()) {
    out << "The swipe differs from the settings, first in the "
        << session::SwipePartName(first->part) << ".\n";
  } else {
    out << "The reader types what the settings give.\n";
  }
}

void ReportSwipeReading(JsonReport& report, const session::SwipeReading& reading,
                        const SwipeTestHeading& heading, bool showCardData) {
  report.ListEntriesAs("parts");
  std::u32string typed;
  for (const session::ReadPart& part : reading.parts) {
    const std::u32string shown = Shown(part, showCardData);
    typed += shown;
    Json entry{{"part", session::SwipePartName(part.part)},
               {"track", part.part.track < 0 ? Json(nullptr) : Json(part.part.track + 1)},
               {"typed", JsonUnicodeText(shown)},
               {"intended", JsonUnicodeText(part.intended)},
               {"foreseen", JsonUnicodeText(part.foreseen)},
               {"expected", part.expected},
               {"fault", part.expected ? Json(nullptr) : Json(FaultName(part.fault))},
               {"faultFromKeys", part.faultFromKeys}};
    if (part.form) entry["form"] = FormJson(*part.form, showCardData);
    report.AddEntry(std::move(entry));
  }
  const session::SwipeTiming& timing = reading.timing;
  report.Set("typed", JsonUnicodeText(typed));
  report.Set("matches", reading.Matches());
  report.Set("keysRead", reading.keysRead);
  report.Set("timing",
             Json{{"characters", timing.characters},
                  {"durationMs", timing.duration.count() / 1000},
                  {"charactersPerSecond", static_cast<long>(timing.charactersPerSecond)},
                  {"medianGapMs", timing.medianGap.count() / 1000},
                  {"longestGapMs", timing.longestGap.count() / 1000},
                  {"longestGapPart",
                   timing.characters >= 2
                       ? Json(session::SwipePartName(reading.parts[timing.longestGapPart].part))
                       : Json(nullptr)}});
  report.Set("layout", JsonText(reading.layout));
  report.Set("table", JsonText(heading.table));
  report.Set("reader", JsonText(heading.reader));
  report.Set("keyboard", JsonText(heading.keyboard));
}

}  // namespace cli
