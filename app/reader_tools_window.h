#pragma once

// The tool window that holds the controls for readers with a keypad and a display: key
// programming, read-back and re-send, the display commands, and the data-encryption frame. They
// live here rather than beneath the main window's covering panel, so that nothing the operator
// cannot see takes keyboard focus; the window is opened on purpose from the main window's
// context menu or its shortcut.
//
// The window is laid out in groups, read top to bottom and left to right: the key number, the
// key texts, the special keys, the display, the programmed data and the data encryption. Tab
// walks the groups in that order; the arrow keys move only inside a group. The groups scroll
// where the screen is smaller than they need. A status line of its own shows what its commands
// did, and Escape closes it.

#include <vector>

#include <QRect>
#include <QWidget>

#include "app/control_lookup.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QScrollArea;

namespace app {

class LiveRegion;
class ReaderToolsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ReaderToolsWindow(QWidget* owner);

  // Lays out the controls the control table created on this window, gives the key numbers and
  // the encryption options each their own exclusive group, sets the focus order and names the
  // controls whose captions do not say what they do.
  void Arrange(const ControlLookup& controls);

  // Shows the window, raises it and gives it the keyboard focus. When it was closed it opens on
  // the screen, clear of `keepInView` (the owner's buttons, in screen coordinates) and where it
  // hides as little of its owner as the screen allows, as large as the room there lets it be.
  void Open(const QRect& keepInView);

  // The size that shows every group without scrolling.
  QSize sizeHint() const override;

  // The status line: the outcome of the window's latest command.
  void ShowStatus(const QString& text);
  QString StatusText() const;

  // The 128 key numbers, ids 0 to 127, and the encryption options, ids 0 "No" and 1 "Yes".
  QButtonGroup* KeyNumbers() const { return keyNumbers_; }
  QButtonGroup* EncryptionOptions() const { return encryptionOptions_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The parts of Arrange: the scroll area that holds the groups (it makes content_), then one
  // function a group, each laying out its controls and appending the ones Tab reaches, in order,
  // to `focusOrder`, and the status line.
  QScrollArea* ArrangeScrollArea();
  QGroupBox* ArrangeKeyNumbers(const ControlLookup& controls, std::vector<QWidget*>& focusOrder);
  QGroupBox* ArrangeKeyTexts(const ControlLookup& controls, std::vector<QWidget*>& focusOrder);
  QGroupBox* ArrangeSpecialKeys(const ControlLookup& controls, std::vector<QWidget*>& focusOrder);
  QGroupBox* ArrangeDisplay(const ControlLookup& controls, std::vector<QWidget*>& focusOrder);
  QGroupBox* ArrangeProgrammedData(const ControlLookup& controls,
                                   std::vector<QWidget*>& focusOrder);
  QGroupBox* ArrangeEncryption(const ControlLookup& controls, std::vector<QWidget*>& focusOrder);
  void ArrangeStatusLine(const ControlLookup& controls);

  QWidget* content_ = nullptr;
  QPlainTextEdit* status_ = nullptr;
  LiveRegion* statusAnnouncer_ = nullptr;
  QCheckBox* revealKey_ = nullptr;
  QButtonGroup* keyNumbers_ = nullptr;
  QButtonGroup* encryptionOptions_ = nullptr;
};

}  // namespace app
