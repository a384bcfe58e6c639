#pragma once

// The result of a swipe test as the field "Swipe result" shows it, always masked: part by part
// what arrived (card data masked: the card number's first six and last four digits, the other
// data as "*"), whether it is as expected or different (and whose fault where that can be told),
// what the settings give and what the preview foresaw; the ISO/IEC 7813 checks and the Luhn digit
// of the track data; the typing speed and gaps; and the reader's own keys where they were caught,
// of the parts that carry no card data. The card data in the clear is never part of it.

#include <QString>

#include "session/swipe_reading.h"

namespace app {

QString SwipeResultHtml(const session::SwipeReading& reading);

// The card data of the swipe for "Show card data", in the clear: each track's card number and
// name.
QString CardDataText(const session::SwipeReading& reading);

}  // namespace app
