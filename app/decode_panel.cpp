#include "app/decode_panel.h"

#include <QLabel>

namespace app {

namespace {

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

DecodePanel::DecodePanel(const ControlLookup& controls) {
  for (const session::SettingEntry& entry : session::SettingTable()) {
    if (entry.decodeByte == session::kNoDecodeByte) continue;
    Binding binding{&entry};
    const QString name = Latin1(entry.accessibleName);
    if (entry.controlKind == session::SettingControl::List) {
      binding.list = controls.Get<QComboBox>(entry.control);
      // A list is named by its label (screen readers on Linux take a list's name from the label
      // it is labelled by, its own being the entry chosen); the caption stays as it is.
      auto* label = controls.Get<QLabel>(entry.label);
      label->setBuddy(binding.list);
      label->setAccessibleName(name);
      binding.list->setAccessibleName(name);
    } else {
      binding.box = controls.Get<ClassicTextBox>(entry.control);
      // The one character is selected as the box takes the focus, so typing replaces it.
      binding.box->SetSelectAllOnFocus(true);
      binding.box->setAccessibleName(name);
    }
    bindings_.push_back(binding);
  }
}

void DecodePanel::FillLists() {
  for (const Binding& binding : bindings_) {
    if (!binding.list) continue;
    binding.list->clear();
    for (const std::string_view choice : binding.entry->choices) {
      binding.list->addItem(Latin1(choice));
    }
    binding.list->setCurrentIndex(0);
  }
}

void DecodePanel::Show(const session::ReaderSettings& settings) {
  session::ReaderSettings shown = settings;
  for (const Binding& binding : bindings_) {
    const session::SettingSlot slot = session::SlotOf(shown, *binding.entry);
    if (binding.list) {
      binding.list->setCurrentIndex(*slot.number);
    } else {
      binding.box->SetText(*slot.text);
    }
  }
}

void DecodePanel::Read(session::ReaderSettings& settings) const {
  for (const Binding& binding : bindings_) {
    const session::SettingSlot slot = session::SlotOf(settings, *binding.entry);
    if (binding.list) {
      *slot.number = binding.list->currentIndex();
    } else {
      *slot.text = binding.box->Text();
    }
  }
}

}  // namespace app
