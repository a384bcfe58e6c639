#pragma once

// The preview of a swipe as the window "What the reader types" shows it: a table of the parts,
// each with the bytes the reader holds (as key tokens), what the host types (the characters that
// come out wrong marked) and, in words, what each wrong character types; then the host's text of
// the whole swipe and how many characters come out wrong. The words say everything the marks
// show, for a screen reader.

#include <QString>

#include "session/swipe_preview.h"

namespace app {

QString PreviewHtml(const session::SwipePreview& preview);

// The preview's closing line: "Every character comes out as itself." or "3 characters come out
// wrong under de.".
QString PreviewSummary(const session::SwipePreview& preview);

}  // namespace app
