#pragma once

// The programmed-data window "Form2" (caption "Program_Data"): what the latest read-back
// received, each byte as a blank and its decimal value, in four boxes, and a fifth box "LCD"
// that nothing fills. It is created hidden by the first read-back, shown beside the main window
// without blocking it, and deleted when the operator closes it.

#include <QWidget>

#include "app/classic_text_box.h"
#include "session/session_outcomes.h"

namespace app {

class ProgrammedDataWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ProgrammedDataWindow(QWidget* owner);

  // Empties the four boxes that a read-back fills.
  void ClearReadBackBoxes();
  // Fills each box whose reads brought every answer; the card box shows the card texts, followed
  // by the decode settings when those arrived too. A box whose read failed stays empty.
  void ShowReadBack(const session::ReadBackOutcome& outcome);

 private:
  struct BoxNames {
    const char* objectName;
    const char* caption;  // the title above the box, as the window has always shown it
    const char* english;  // what the box holds, for screen readers and the tooltip
  };
  ClassicTextBox* AddBox(const BoxNames& names, int x, int y, int height, std::size_t limit);

  ClassicTextBox* up_;
  ClassicTextBox* down_;
  ClassicTextBox* language_;
  ClassicTextBox* card_;
};

}  // namespace app
