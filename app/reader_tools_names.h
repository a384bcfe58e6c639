#pragma once

// What the controls of the reader tools window do, in English, for those whose caption does not
// say it to every operator: the Chinese captions, the unlabelled check boxes and boxes, and the
// key numbers. Each becomes the control's tooltip and its accessible name, so a screen reader
// names it too; the captions stay as they are.

#include <vector>

namespace app {

struct ControlDescription {
  const char* objectName;
  const char* accessibleName;  // short: what the control is
  const char* toolTip;         // what it does
};

const std::vector<ControlDescription>& ReaderToolsDescriptions();

}  // namespace app
