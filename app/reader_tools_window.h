#pragma once

// The tool window that holds the controls for readers with a keypad and a display: key
// programming, read-back and re-send, the display commands, and the data-encryption frame. They
// live here rather than beneath the main window's covering panel, so that nothing the operator
// cannot see takes keyboard focus; the window is opened on purpose from the main window's
// context menu or its shortcut.

#include <QWidget>

namespace app {

class ReaderToolsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ReaderToolsWindow(QWidget* owner);
};

}  // namespace app
