#pragma once

// The pictures on the control-code picker's buttons: each control code 0x00 to 0x1F drawn as the
// abbreviation its Unicode control picture shows ("ESC" for 0x1B), framed like a key cap. The
// program draws them itself because the fonts it relies on carry no Control Pictures glyphs.

#include <string_view>

#include <QPalette>
#include <QPixmap>
#include <QSize>

namespace app {

// The abbreviation of a control code's picture: "NUL" for 0 to "US" for 31; empty outside 0..31.
std::string_view ControlPictureAbbreviation(int code);

// The picture of a control code (0 to 31) in `size` device-independent pixels, for a screen with
// `devicePixelRatio`, in the colours of `palette`.
QPixmap ControlCodePicture(int code, QSize size, qreal devicePixelRatio, const QPalette& palette);

}  // namespace app
