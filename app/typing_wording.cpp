/*
 * Builds the English phrases of the typing window purely from the values handed in; no state is
 * kept between calls, so their order does not matter. The helpers at the top turn one value into
 * hex digits, a token or quoted text, and BytesTokens and HostText apply them character by
 * character, the first to bytes of the reader's code page, the second to text already decoded.
 * Short phrases are made to sit inside longer ones, as TableWording does in UpdateSendsWording.
 * The switches have no default: what does not return inside one reaches the fallback return below
 * it.
 */
#include "app/typing_wording.h"

#include <string>

#include <QDir>

#include "app/typing_window.h"
#include "keytext/code_page.h"
#include "keytext/key_code_file.h"

namespace app {

namespace {

// At least two digits, upper case: 9 gives "09" and 0xF6 gives "F6". A larger value keeps all its
// digits, as the padding never cuts.
QString Hex(unsigned value) {
  return QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

// The angle brackets are plain characters, so a caller that puts a token into HTML has to escape
// it or it is taken for a tag.
QString Token(unsigned value) {
  return QStringLiteral("<0x%1>").arg(Hex(value));
}

// Covers 0x00 to 0x1F, then DEL together with the range 0x80 to 0x9F. A space (0x20) and a
// no-break space (0xA0) do not count as control characters.
bool IsControl(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

// Going through UCS-4 keeps a character above U+FFFF whole: it becomes two UTF-16 units in the
// result.
QString Character(char32_t character) {
  return QString::fromUcs4(&character, 1);
}

QString Quoted(const QString& text) {
  return QStringLiteral("\"%1\"").arg(text);
}

}  // namespace

QString LayoutWording(const typing::OpenedLayout& layout) {
  // An opened layout gives its own name; when none was opened, the name kept in the result stands
  // in, so the pointer is never followed while null.
  const QString name = QString::fromStdString(layout.layout ? layout.layout->Name() : layout.name);
  switch (layout.source) {
    case typing::LayoutSource::Named:
      return name;
    case typing::LayoutSource::XSession:
      return QStringLiteral("%1 (the X session's)").arg(name);
    case typing::LayoutSource::Environment:
      return QStringLiteral("%1 (from XKB_DEFAULT_LAYOUT)").arg(name);
    case typing::LayoutSource::KeyboardFile:
      return QStringLiteral("%1 (from /etc/default/keyboard)").arg(name);
    case typing::LayoutSource::System:
      return QStringLiteral("%1 (the session's)").arg(name);
    case typing::LayoutSource::Default:
      return QStringLiteral("%1 (no layout is set on this host)").arg(name);
  }
  return name;
}

QString DetectedLayoutWording(const typing::OpenedLayout& layout) {
  return QStringLiteral("Detected: %1").arg(LayoutWording(layout));
}

// Empty when there is no problem, so the result can be shown or tested without looking at the enum
// first.
QString LayoutProblemWording(const typing::OpenedLayout& layout) {
  const QString name = Quoted(QString::fromStdString(layout.name));
  switch (layout.problem) {
    case typing::LayoutProblem::None:
      break;
    case typing::LayoutProblem::BadName:
      return QStringLiteral("%1 is not the name of a keyboard layout. Choose one from the list.")
          .arg(name);
    case typing::LayoutProblem::Unknown:
      return QStringLiteral(
                 "This computer has no keyboard layout %1. Choose another one from the "
                 "list.")
          .arg(name);
    case typing::LayoutProblem::NoLayoutData:
      return QStringLiteral(
          "The keyboard layouts of this computer could not be read, so nothing "
          "can be typed on one. Install them (Debian: the package xkb-data) "
          "and open this window again.");
  }
  return QString();
}

QString TableWording(session::TypingTableSource source, const QString& keyCodeFile) {
  switch (source) {
    case session::TypingTableSource::English:
      return QStringLiteral("English (built in)");
    case session::TypingTableSource::BuiltInGerman:
      return QStringLiteral("German (built in)");
    case session::TypingTableSource::KeyCodeFile:
      return QStringLiteral("the key code file %1").arg(Quoted(keyCodeFile));
    case session::TypingTableSource::Reader:
      return QStringLiteral("the reader's");
  }
  return QString();
}

QString UpdateSendsWording(session::TypingTableSource source, const QString& keyCodeFile) {
  return QStringLiteral("\"Update\" sends %1.").arg(TableWording(source, keyCodeFile));
}

// `tableSent` picks between two outcomes: no table at all, where only the path is named, or a
// partly read table, where the report's own problem text is quoted as well.
QString KeyCodeFileProblemWording(const session::KeyCodeFileReport& report, bool tableSent) {
  const QString path = Quoted(QString::fromStdString(report.path));
  if (!tableSent) {
    return QStringLiteral(
               "The key code file %1 cannot be used: a line has no \"= \". \"Update\" "
               "would send no table, and the reader would keep the one it holds, so "
               "nothing is shown. Correct the file or choose another with "
               "\"Select...\".")
        .arg(path);
  }
  // Both values go in with one arg call, which replaces the markers in a single pass; a "%2"
  // inside the path therefore stays as it is.
  return QStringLiteral(
             "The key code file %1 does not read completely: %2. \"Update\" would "
             "send the table as far as it was read, with the built-in German values "
             "after that, and that is the table shown. Correct the file or choose "
             "another with \"Select...\".")
      .arg(path, QString::fromStdString(report.result.problem));
}

// For example, the bytes 41 0D 0A 09 give "A<CR><0x09>". A CR without an LF after it, or an LF
// alone, is shown by its value, "<0x0D>" or "<0x0A>".
QString BytesTokens(std::string_view bytes) {
  QString shown;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    // Where char is signed, a byte above 0x7F would otherwise be negative and give a wrong token.
    const auto byte = static_cast<std::uint8_t>(bytes[at]);
    const char32_t character = keytext::DecodeByte(byte);
    // The length test comes first because a CR may be the last byte, and indexing a string_view
    // past its end is undefined.
    if (byte == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      shown += QStringLiteral("<CR>");
      // Steps over the LF, which the "<CR>" token already stands for.
      ++at;
    } else if (byte == ' ') {
      shown += QStringLiteral("<SP>");
    } else if (IsControl(character)) {
      // The decoded character decides whether a token is needed, but the token carries the raw
      // byte.
      shown += Token(byte);
    } else {
      shown += Character(character);
    }
  }
  return shown;
}

// Unlike BytesTokens, a CR alone makes "<CR>", an LF is shown as "<0x0A>" and a space stays a
// space.
QString HostText(std::u32string_view text) {
  QString shown;
  for (const char32_t character : text) {
    if (character == U'\r') {
      shown += QStringLiteral("<CR>");
    } else if (IsControl(character)) {
      shown += Token(static_cast<unsigned>(character));
    } else {
      shown += Character(character);
    }
  }
  return shown;
}

// The usage number is printed in decimal. For an entry without a key it is left out, since "no
// key" is the whole answer.
QString KeysWording(const typing::ByteKeys& keys) {
  const QString usage = QStringLiteral("usage %1").arg(keys.usage);
  switch (keys.kind) {
    case typing::EntryKind::Key:
      return usage;
    case typing::EntryKind::ShiftKey:
      return QStringLiteral("Shift + %1").arg(usage);
    case typing::EntryKind::AltGrKey:
      return QStringLiteral("AltGr + %1").arg(usage);
    case typing::EntryKind::DeadKey:
      return QStringLiteral("%1, a dead key, then Space").arg(usage);
    case typing::EntryKind::ShiftDeadKey:
      return QStringLiteral("Shift + %1, a dead key, then Space").arg(usage);
    case typing::EntryKind::ReaderDecides:
      return QStringLiteral(
                 "%1 with modifier code %2, whose meaning the reader decides (shown "
                 "as the key alone)")
          .arg(usage)
          .arg(keys.modifierCode);
    case typing::EntryKind::NoKey:
      break;
  }
  return QStringLiteral("no key");
}

QString WrongWording(const typing::TypedByte& byte) {
  switch (byte.effect) {
    case typing::KeyEffect::DeadKey:
      return QStringLiteral("nothing (a dead key: it waits for the next key)");
    case typing::KeyEffect::NotCombined:
      return QStringLiteral(
                 "%1 (after a dead key it does not combine with; other programs may "
                 "type it)")
          .arg(Quoted(HostText(byte.typed)));
    case typing::KeyEffect::NoSuchKey:
      return QStringLiteral("nothing (the layout has no such key)");
    case typing::KeyEffect::Nothing:
      // Tested before the empty text, so that a missing table entry is given as the reason instead
      // of a bare "nothing".
      if (byte.keys.kind == typing::EntryKind::NoKey) {
        return QStringLiteral("nothing (the table gives it no key)");
      }
      if (byte.typed.empty()) return QStringLiteral("nothing");
      break;
    case typing::KeyEffect::Typed:
    case typing::KeyEffect::Composed:
      break;
  }
  // Reached for typed and composed results, and for any text left over from the case above.
  return Quoted(HostText(byte.typed));
}

QString NothingToCheckWording() {
  return QStringLiteral("Nothing to check: see above.");
}

QString CheckWording(const QString& layout, std::size_t wrong, std::size_t checked) {
  if (wrong == 0) {
    return QStringLiteral("Under %1 each of the %2 characters the table types comes out as itself.")
        .arg(layout)
        .arg(checked);
  }
  // Each arg call fills the lowest marker still open, so the calls must stay in the order layout,
  // wrong, checked; swapping the last two would give "95 of the 3".
  return QStringLiteral("Under %1, %2 of the %3 characters the table types come out wrong:")
      .arg(layout)
      .arg(wrong)
      .arg(checked);
}

// Passing a string of one byte means a CR can never pair with an LF here: 0x0D reads "<0x0D>"
// (0x0D), and a space reads "<SP>" (0x20).
QString CharacterWording(std::uint8_t code) {
  return QStringLiteral("\"%1\" (0x%2)")
      .arg(BytesTokens(std::string(1, static_cast<char>(code))))
      .arg(Hex(code));
}

// The number is printed as given, so a caller that counts tracks from zero has to add one first.
QString UncarriedTrackWording(int track) {
  return QStringLiteral(
             "Track %1 holds a character the reader cannot carry (its code page has no byte "
             "for it). Remove it to see the preview.")
      .arg(track);
}

QString NoPreviewCardWording() {
  return QStringLiteral("No preview: see \"Sample card\".");
}

QString NoPreviewLayoutWording() {
  return QStringLiteral("No preview: no keyboard layout to type on (see above).");
}

QString NoPreviewTableWording() {
  return QStringLiteral("No preview: \"Update\" would send no table (see \"Table\" above).");
}

// Gives a plural noun phrase without a capital or full stop, because it is placed in the middle of
// other sentences. The file name is used only for loaded settings.
QString ComparedWording(const SwipeComparison& compared) {
  switch (compared.source) {
    case SwipeComparison::Source::Sent:
      return QStringLiteral("the settings last sent to the reader");
    case SwipeComparison::Source::Loaded:
      return QStringLiteral("the settings loaded from \"%1\"")
          .arg(QDir::toNativeSeparators(compared.file));
    case SwipeComparison::Source::Boxes:
      break;
  }
  return QStringLiteral(
      "the settings of the main window's boxes (none were sent with \"Update\" or loaded yet)");
}

QString NoSwipeLayoutWording() {
  return QStringLiteral("No swipe test: there is no keyboard layout to type on (see above).");
}

QString SwipeNowWording() {
  return QStringLiteral(
      "Swipe the card through the reader now: what it types goes into the capture field.");
}

// Replaces the shorter prompt once the reader's keyboard has been opened; `keyboard` is the node
// reported at that moment.
QString SwipeNowWording(const QString& keyboard) {
  return QStringLiteral(
             "Swipe the card through the reader now: what it types goes into the capture "
             "field, and its own keys are read from its keyboard %1.")
      .arg(keyboard);
}

QString SimulatedTypedNothingWording() {
  return QStringLiteral(
      "The simulated reader typed nothing: it types only what its keyboard layout table gives a "
      "key. Send it the settings with \"Update\" first.");
}

// `against` comes from ComparedWording and is the subject of "send", so a phrase put there has to
// stay plural.
QString NoSwipeTableWording(const QString& against) {
  return QStringLiteral(
             "No swipe test: %1 send no table (their key code file has a line without \"= \"), "
             "so there is nothing to compare with.")
      .arg(against);
}

}  // namespace app
