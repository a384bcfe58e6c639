#include "app/decode_panel.h"

#include <string>

#include <QLabel>

#include "session/setting_table.h"

namespace app {

namespace {

void FillList(QComboBox* list, const QStringList& entries) {
  list->clear();
  list->addItems(entries);
  list->setCurrentIndex(0);
}

// A list is named by its label (screen readers on Linux take a list's name from the label it is
// labelled by, its own being the entry chosen); the caption stays as it is.
void NameList(QComboBox* list, QLabel* label, const QString& name) {
  label->setBuddy(list);
  label->setAccessibleName(name);
  list->setAccessibleName(name);
}

// The control of a decode setting.
std::string_view DecodeControl(session::SettingKind kind, std::size_t track) {
  return session::SettingOf(kind, static_cast<int>(track)).control;
}

}  // namespace

DecodePanel::DecodePanel(const ControlLookup& controls)
    : outputOrder_(controls.Get<QComboBox>(DecodeControl(session::SettingKind::OutputOrder, 0))) {
  using session::SettingKind;
  for (std::size_t track = 0; track < session::kTrackCount; ++track) {
    const std::string number = std::to_string(track + 1);
    trackModes_[track] = controls.Get<QComboBox>(DecodeControl(SettingKind::TrackMode, track));
    startSentinels_[track] =
        controls.Get<ClassicTextBox>(DecodeControl(SettingKind::StartSentinel, track));
    endSentinels_[track] =
        controls.Get<ClassicTextBox>(DecodeControl(SettingKind::EndSentinel, track));
    // The frame's captions name the column and the row; a screen reader needs both in one name.
    const QString trackName = QStringLiteral("Track ") + QString::fromStdString(number);
    NameList(trackModes_[track], controls.Get<QLabel>("lblModeTK" + number),
             trackName + QStringLiteral(" decode mode"));
    // The one character is selected as the box takes the focus, so typing replaces it.
    startSentinels_[track]->SetSelectAllOnFocus(true);
    endSentinels_[track]->SetSelectAllOnFocus(true);
    startSentinels_[track]->setAccessibleName(trackName + QStringLiteral(" start sentinel"));
    endSentinels_[track]->setAccessibleName(trackName + QStringLiteral(" end sentinel"));
  }
  NameList(outputOrder_, controls.Get<QLabel>("lblOutputOrder"), QStringLiteral("Output order"));
}

void DecodePanel::FillLists() {
  for (QComboBox* list : trackModes_) FillList(list, {"Disable", "Required", "Enable"});
  FillList(outputOrder_, {"TK1-TK2-TK3", "TK1-TK3-TK2", "TK2-TK1-TK3", "TK2-TK3-TK1", "TK3-TK1-TK2",
                          "TK3-TK2-TK1"});
}

void DecodePanel::Show(const session::ReaderSettings& settings) {
  for (std::size_t track = 0; track < session::kTrackCount; ++track) {
    trackModes_[track]->setCurrentIndex(settings.trackModes[track]);
    startSentinels_[track]->SetText(settings.startSentinels[track]);
    endSentinels_[track]->SetText(settings.endSentinels[track]);
  }
  outputOrder_->setCurrentIndex(settings.outputOrder);
}

void DecodePanel::Read(session::ReaderSettings& settings) const {
  for (std::size_t track = 0; track < session::kTrackCount; ++track) {
    settings.trackModes[track] = trackModes_[track]->currentIndex();
    settings.startSentinels[track] = startSentinels_[track]->Text();
    settings.endSentinels[track] = endSentinels_[track]->Text();
  }
  settings.outputOrder = outputOrder_->currentIndex();
}

}  // namespace app
