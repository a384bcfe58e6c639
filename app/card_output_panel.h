#pragma once

// The thirteen card-text edit boxes, the raw box beneath each and the information line.

#include <array>

#include <QKeySequence>
#include <QObject>

#include "app/classic_text_box.h"
#include "app/control_lookup.h"
#include "session/reader_settings.h"

namespace app {

class CardOutputPanel : public QObject {
  Q_OBJECT

 public:
  CardOutputPanel(const ControlLookup& controls, QObject* parent);

  // The box the operator last released a mouse button over; the picker writes into it.
  ClassicTextBox* CurrentEditBox() const { return currentEditBox_; }
  ClassicTextBox* EditBox(int sendIndex) const;
  ClassicTextBox* Info() const { return info_; }

  void Show(const session::ReaderSettings& settings);
  void Read(session::ReaderSettings& settings) const;
  // Puts what is sent into the raw boxes, where it can be seen after "Update".
  void ShowRawTexts(const std::array<std::string, session::kCardTextCount>& rawTexts);

  // Gives each edit box an entry of its context menu, with `shortcut` in the box, that asks for
  // the control-code picker on that box.
  void OfferPicker(const QString& caption, const QKeySequence& shortcut);

 signals:
  void pickerRequested(ClassicTextBox* box);

 private:
  std::array<ClassicTextBox*, session::kCardTextCount> editBoxes_{};
  std::array<ClassicTextBox*, session::kCardTextCount> rawBoxes_{};
  ClassicTextBox* info_ = nullptr;
  ClassicTextBox* currentEditBox_ = nullptr;
};

}  // namespace app
