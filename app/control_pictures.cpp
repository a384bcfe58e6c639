/*
 * Draws a key cap picture for a control code, working from a table of abbreviations indexed by the
 * code itself. The picture function looks up the text, fills a rounded cap in the palette's text
 * colour, then writes the letters in its background colour, so the two swap their usual roles. The
 * font is chosen for each picture by trying sizes downwards until the text fits inside the cap.
 */
#include "app/control_pictures.h"

#include <array>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace app {

namespace {

// The abbreviations of the Unicode control pictures U+2400 to U+241F.
constexpr std::array<std::string_view, 32> kAbbreviations = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// The largest bold condensed font in which `text` fits into `room`.
QFont FittingFont(const QString& text, const QSizeF& room) {
  QFont font;
  font.setFamilies({"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans Narrow"});
  font.setBold(true);
  // Starts at the room's height and stops at the first size that fits, which is therefore the
  // largest. If none fits, the font stays at 5 pixels, the last size tried.
  for (int pixels = static_cast<int>(room.height()); pixels > 4; --pixels) {
    font.setPixelSize(pixels);
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= room.width() && metrics.capHeight() <= room.height()) {
      break;
    }
  }
  return font;
}

}  // namespace

std::string_view ControlPictureAbbreviation(int code) {
  // The range check must come before the cast, which would turn a negative code into a huge index.
  if (code < 0 || code >= static_cast<int>(kAbbreviations.size())) return {};
  return kAbbreviations[static_cast<std::size_t>(code)];
}

QPixmap ControlCodePicture(int code, QSize size, qreal devicePixelRatio, const QPalette& palette) {
  // The pixmap is allocated in physical pixels: 40 by 20 at a ratio of 2 gives 80 by 40. Setting
  // the ratio before painting lets all later coordinates stay in device-independent pixels.
  QPixmap picture(size * devicePixelRatio);
  picture.setDevicePixelRatio(devicePixelRatio);
  picture.fill(Qt::transparent);

  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  // A dark cap with light letters stands out from the button face in every colour scheme.
  const QRectF cap = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
  // For a height of 20 the cap is 19 high and the radius 4.75; the text room is then inset by
  // 3.375 at each side and by 2 above and below, leaving a height of 15.
  const qreal radius = cap.height() / 4;
  QPainterPath outline;
  outline.addRoundedRect(cap, radius, radius);
  painter.fillPath(outline, palette.color(QPalette::Active, QPalette::WindowText));

  // A code outside the table gives empty text, so the cap is drawn without letters.
  const QString text = QString::fromLatin1(ControlPictureAbbreviation(code));
  const QRectF room = cap.adjusted(radius / 2 + 1, 2, -radius / 2 - 1, -2);
  painter.setFont(FittingFont(text, room.size()));
  painter.setPen(palette.color(QPalette::Active, QPalette::Window));
  painter.drawText(room, Qt::AlignCenter, text);
  return picture;
}

}  // namespace app
