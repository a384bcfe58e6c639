#include "app/reader_tools_window.h"

#include "app/main_window_controls.h"

namespace app {

namespace {
// Large enough for the key-programming controls and the display panel beside them.
constexpr int kWidthTwips = 15060;
constexpr int kHeightTwips = 10815;
}  // namespace

ReaderToolsWindow::ReaderToolsWindow(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setObjectName(kReaderToolsName);
  setWindowTitle(QStringLiteral("Keypad, display and encryption"));
  setFixedSize(kWidthTwips / kTwipsPerPixel, kHeightTwips / kTwipsPerPixel);
}

}  // namespace app
