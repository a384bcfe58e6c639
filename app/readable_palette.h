#pragma once

// Text the operator can read in every colour scheme: each text colour of the application's
// palette keeps a contrast of at least 4.5:1 (the usual guideline for text) against the colour it
// is drawn on, in the active, inactive and disabled groups alike. Disabled text stays paler than
// enabled text, only no paler than that.

#include <QColor>
#include <QPalette>

class QApplication;

namespace app {

// The contrast ratio of two colours, from 1 (equal) to 21 (black on white), by their relative
// luminance as the guideline defines it.
double ContrastRatio(const QColor& first, const QColor& second);

// The contrast every text keeps; a little above 4.5 so that the glyphs' smoothing keeps it.
inline constexpr double kTextContrast = 4.8;

// `palette` with every text colour that falls short, on its background or on the shades of it
// that styles draw, moved toward the group's enabled text colour, just as far as the contrast
// needs.
QPalette ReadablePalette(const QPalette& palette);

// Applies ReadablePalette to the application's palette now and whenever it changes (a new colour
// scheme of the desktop, a palette set by the program).
void KeepTextReadable(QApplication& application);

}  // namespace app
