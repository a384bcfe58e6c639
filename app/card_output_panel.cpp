#include "app/card_output_panel.h"

#include <QAction>

#include "keytext/key_token.h"
#include "session/setting_table.h"

namespace app {

namespace {

// Enter and Space in an edit box become "<CR>" and "<SP>" at the caret.
bool InsertKeyToken(ClassicTextBox& box, int charCode) {
  const std::optional<keytext::TextEdit> edit =
      keytext::InsertKeyToken(box.Text(), box.SelStart(), charCode, box.MaxLength());
  if (!edit) return false;
  box.ApplyEdit(*edit);
  return true;
}

}  // namespace

CardOutputPanel::CardOutputPanel(const ControlLookup& controls, QObject* parent)
    : QObject(parent), info_(controls.Get<ClassicTextBox>("info")) {
  for (const session::SettingEntry& entry : session::CardTextTable()) {
    const auto slot = static_cast<std::size_t>(entry.index);
    editBoxes_[slot] = controls.Get<ClassicTextBox>(entry.control);
    rawBoxes_[slot] = controls.Get<ClassicTextBox>(entry.rawBox);
    // The names a screen reader speaks; the raw box lies beneath the edit box, out of sight.
    const QString name = QString::fromLatin1(entry.accessibleName.data(),
                                             static_cast<qsizetype>(entry.accessibleName.size()));
    editBoxes_[slot]->setAccessibleName(name);
    rawBoxes_[slot]->setAccessibleName(name + QStringLiteral(" as sent"));
  }
  info_->setAccessibleName(QStringLiteral("Log"));
  currentEditBox_ = EditBox(0);
  for (ClassicTextBox* box : editBoxes_) {
    box->SetKeyPressFilter([box](int charCode) { return InsertKeyToken(*box, charCode); });
    // Any mouse button released over a box makes it the current one; keyboard focus does not.
    connect(box, &ClassicTextBox::mouseReleased, this, [this, box] { currentEditBox_ = box; });
  }
}

ClassicTextBox* CardOutputPanel::EditBox(int sendIndex) const {
  return editBoxes_.at(static_cast<std::size_t>(sendIndex));
}

void CardOutputPanel::OfferPicker(const QString& caption, const QKeySequence& shortcut) {
  for (ClassicTextBox* box : editBoxes_) {
    auto* open = new QAction(caption, box);
    open->setObjectName("actPicker");
    open->setShortcut(shortcut);
    open->setShortcutContext(Qt::WidgetShortcut);
    connect(open, &QAction::triggered, this, [this, box] { emit pickerRequested(box); });
    box->addAction(open);
  }
}

void CardOutputPanel::Show(const session::ReaderSettings& settings) {
  for (std::size_t slot = 0; slot < editBoxes_.size(); ++slot) {
    editBoxes_[slot]->SetText(settings.texts[slot]);
  }
}

void CardOutputPanel::Read(session::ReaderSettings& settings) const {
  for (std::size_t slot = 0; slot < editBoxes_.size(); ++slot) {
    settings.texts[slot] = editBoxes_[slot]->Text();
  }
}

void CardOutputPanel::ShowRawTexts(
    const std::array<std::string, session::kCardTextCount>& rawTexts) {
  for (std::size_t slot = 0; slot < rawBoxes_.size(); ++slot)
    rawBoxes_[slot]->SetText(rawTexts[slot]);
}

}  // namespace app
