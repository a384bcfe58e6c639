#pragma once

// Builds the controls of the main window from the control table.

#include <vector>

#include <QWidget>

namespace app {

// Creates every control of MainWindowControls() on `window` (or, for kReaderToolsName, on
// `toolsWindow`) with its object name, geometry (twips
// turned into pixels), caption or start text, font, limit, tag and start state; stacks the
// covering panel over the window's other controls and the raw boxes beneath the edit boxes; and
// chains the main window's keyboard focus in table order. The tools window's controls get no
// geometry here: ReaderToolsWindow::Arrange lays them out. Returns the controls in table order.
std::vector<QWidget*> BuildMainWindowControls(QWidget& window, QWidget& toolsWindow);

}  // namespace app
