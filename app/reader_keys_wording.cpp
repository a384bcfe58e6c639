#include "app/reader_keys_wording.h"

#include "fileio/regular_file.h"
#include "session/access_advice.h"

namespace app {

namespace {

// What the reader's keys are for, so that the operator knows what is missing without them.
constexpr const char* kWhatTheyTell =
    "so a fault of this computer's layout is told from one of the settings only where the "
    "preview foresees it";

QString Reason(const typing::CaptureResult& result) {
  return QStringLiteral("%1: %2").arg(
      QString::fromStdString(result.call),
      QString::fromStdString(fileio::ErrorNumberText(result.error)));
}

}  // namespace

QString ReaderKeysWording(const typing::CaptureResult& result) {
  const QString node = QString::fromStdString(result.node);
  const QString tell = QString::fromLatin1(kWhatTheyTell);
  switch (result.problem) {
    case typing::CaptureProblem::None:
      return QString();
    case typing::CaptureProblem::NoAccess:
      // Root, or the seat's user for the reader's own keyboard alone: never every keyboard.
      return QStringLiteral(
                 "The reader's own keys could not be read: this user may not read its keyboard "
                 "%1 (%2), %3. Root may read it. %4unplug the reader, plug it in again and "
                 "swipe again.")
          .arg(node, Reason(result), tell,
               QString::fromUtf8(
                   session::PlatformAccessAdvice().grant.data(),
                   static_cast<qsizetype>(session::PlatformAccessAdvice().grant.size())));
    case typing::CaptureProblem::NoKeyboard:
      return QStringLiteral(
                 "The reader's own keys could not be read: the reader %1 has no keyboard device "
                 "on this computer, %2. Check that its keyboard interface is switched on and that "
                 "the system's keyboard driver is loaded (Linux: the module evdev).")
          .arg(node, tell);
    case typing::CaptureProblem::Timeout:
      return QStringLiteral(
                 "The reader's own keyboard %1 sent no key while the field took the swipe: what "
                 "arrived came from another keyboard, or another program holds the reader's "
                 "keyboard for itself.")
          .arg(node);
    case typing::CaptureProblem::Held:
      return QStringLiteral(
                 "The reader's own keys could not be read: another program holds its keyboard %1 "
                 "for itself, %2. Close that program and swipe again.")
          .arg(node, tell);
    case typing::CaptureProblem::System:
      break;
  }
  return QStringLiteral(
             "The reader's own keys could not be read from its keyboard %1 (%2), %3. Check that "
             "the reader is attached and swipe again.")
      .arg(node, Reason(result), tell);
}

QString NoReaderKeysWording() {
  return QStringLiteral(
      "The reader's own keys were not read: no reader was found (attach it and press "
      "\"Refresh\" in the main window).");
}

}  // namespace app
