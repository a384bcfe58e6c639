#pragma once

// A mark, visible to other programs, that the window is running: the Windows installers look
// for it and ask the user to close the window before they replace or remove its files.

namespace app {

// Sets the mark for as long as the program runs.
void MarkRunning();

}  // namespace app
