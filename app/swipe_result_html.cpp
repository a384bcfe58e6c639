#include "app/swipe_result_html.h"

#include <QStringList>

#include "app/typing_wording.h"

namespace app {

namespace {

QString Html(std::u32string_view text) {
  return QStringLiteral("<code>%1</code>")
      .arg(HostText(text).toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;")));
}

QString Milliseconds(std::chrono::microseconds time) {
  return QString::number(static_cast<double>(time.count()) / 1000.0, 'f', 1) +
         QStringLiteral(" ms");
}

QString Verdict(const session::ReadPart& part) {
  if (part.expected) return QStringLiteral("as expected");
  const QString by =
      part.faultFromKeys ? QStringLiteral(" (told by the reader's keys)") : QString();
  switch (part.fault) {
    case session::PartFault::Layout:
      return QStringLiteral(
                 "different: the host's layout made other characters of the right "
                 "keys") +
             by;
    case session::PartFault::Settings:
      return QStringLiteral(
                 "different: the reader sent other keys (it holds other settings or "
                 "another table)") +
             by;
    case session::PartFault::CardData:
      return QStringLiteral("different: the data is not in the ISO/IEC 7813 form");
    case session::PartFault::Unknown:
    case session::PartFault::None:
      break;
  }
  return QStringLiteral("different");
}

QString Check(const char* what, bool right) {
  return QStringLiteral("%1 %2").arg(QString::fromLatin1(what),
                                     right ? QStringLiteral("right") : QStringLiteral("WRONG"));
}

QString FormText(const session::TrackForm& form) {
  QStringList checks{Check("start sentinel", form.startSentinel),
                     Check("end sentinel", form.endSentinel), Check("characters", form.characters)};
  if (form.formatCode) checks << Check("format code", *form.formatCode);
  if (form.fieldSeparators) checks << Check("field separators", *form.fieldSeparators);
  if (form.luhn) checks << Check("Luhn check digit", *form.luhn);
  QString text = QStringLiteral("Track %1: %2.").arg(form.track + 1).arg(checks.join(", "));
  if (!form.cardNumber.empty()) {
    text += QStringLiteral(" Card number %1")
                .arg(QString::fromStdString(session::MaskedCardNumber(form.cardNumber)));
    if (form.track == 0) {
      text += QStringLiteral(", name of %1 characters").arg(form.name.size());
    }
    text += u'.';
  }
  return text;
}

bool IsDataPart(const session::ReadPart& part) {
  return part.part.kind == session::SwipePartKind::TrackData;
}

// The reader's keys of a part, as "Shift+5 21 40"; of a part that may carry card data only their
// number.
QString KeysOf(const session::ReadPart& part) {
  if (part.presses.empty()) return QStringLiteral("none");
  if (IsDataPart(part) || session::MaskedText(part) != part.typed) {
    return QStringLiteral("%1 keys (not shown: they carry card data)").arg(part.presses.size());
  }
  QStringList keys;
  for (const typing::KeyPress& press : part.presses) {
    QString key;
    if (press.modifiers & typing::kLeftShift) key += QStringLiteral("Shift+");
    if (press.modifiers & typing::kRightAlt) key += QStringLiteral("AltGr+");
    keys << key + QString::number(press.usage);
  }
  return keys.join(u' ');
}

}  // namespace

QString SwipeResultHtml(const session::SwipeReading& reading) {
  QString html =
      reading.Matches()
          ? QStringLiteral("<p><b>Every part arrived as the settings give it.</b></p>")
          : QStringLiteral(
                "<p><b>Some parts arrived different from what the settings give.</b></p>");
  html +=
      QStringLiteral("<p>What arrived, masked: %1</p>").arg(Html(session::MaskedTyped(reading)));
  html += QStringLiteral(
      "<table cellspacing=\"0\" cellpadding=\"3\" border=\"1\" width=\"100%\"><tr>"
      "<th align=\"left\">Part</th><th align=\"left\">Arrived</th>"
      "<th align=\"left\">The settings give</th><th align=\"left\">The preview foresaw</th>"
      "<th align=\"left\">Result</th>");
  if (reading.keysRead) html += QStringLiteral("<th align=\"left\">The reader's keys</th>");
  html += QStringLiteral("</tr>");
  for (const session::ReadPart& part : reading.parts) {
    const QString suffix = IsDataPart(part) ? QStringLiteral(" (sentinels)") : QString();
    html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3%4</td><td>%5%4</td><td>%6</td>")
                .arg(QString::fromStdString(session::SwipePartName(part.part)).toHtmlEscaped(),
                     Html(session::MaskedText(part)), Html(part.intended), suffix,
                     Html(part.foreseen), Verdict(part).toHtmlEscaped());
    if (reading.keysRead) {
      html += QStringLiteral("<td>%1</td>").arg(KeysOf(part).toHtmlEscaped());
    }
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table>");
  for (const session::ReadPart& part : reading.parts) {
    if (part.form) html += QStringLiteral("<p>%1</p>").arg(FormText(*part.form).toHtmlEscaped());
  }
  const session::SwipeTiming& timing = reading.timing;
  QString speed = QStringLiteral("%1 characters").arg(timing.characters);
  if (timing.characters >= 2) {
    speed += QStringLiteral(
                 " in %1, %2 characters a second; gaps between keys: median %3, "
                 "longest %4 (before character %5, in the %6)")
                 .arg(Milliseconds(timing.duration))
                 .arg(timing.charactersPerSecond, 0, 'f', 0)
                 .arg(Milliseconds(timing.medianGap), Milliseconds(timing.longestGap))
                 .arg(timing.longestGapBefore + 1)
                 .arg(timing.longestGapPart < reading.parts.size()
                          ? QString::fromStdString(
                                session::SwipePartName(reading.parts[timing.longestGapPart].part))
                          : QString());
  }
  html += QStringLiteral("<p>Typing: %1.</p>").arg(speed.toHtmlEscaped());
  if (!reading.keysRead) {
    html += QStringLiteral(
        "<p>The reader's own keys were not caught, so a difference of the "
        "layout cannot always be told from one of the settings.</p>");
  }
  return html;
}

QString CardDataText(const session::SwipeReading& reading) {
  QStringList lines;
  for (const session::ReadPart& part : reading.parts) {
    if (!part.form || part.form->cardNumber.empty()) continue;
    QString line = QStringLiteral("Track %1: card number %2")
                       .arg(part.form->track + 1)
                       .arg(QString::fromStdString(part.form->cardNumber));
    if (!part.form->name.empty()) {
      line += QStringLiteral(", name %1").arg(QString::fromStdString(part.form->name));
    }
    lines << line;
  }
  return lines.isEmpty() ? QStringLiteral("No card number arrived.") : lines.join(u'\n');
}

}  // namespace app
