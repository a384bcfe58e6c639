#include "app/reader_tools_window.h"

#include <string>
#include <vector>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/arrow_key_group.h"
#include "app/classic_text_box.h"
#include "app/key_programming_panel.h"
#include "app/main_window_controls.h"
#include "app/reader_tools_names.h"
#include "app/window_placement.h"
#include "protocol/key_text.h"

namespace app {

namespace {

// The character display the text box mirrors.
constexpr int kDisplayColumns = 20;
constexpr int kDisplayRows = 2;
// Key numbers per row of the grid, and special keys per row.
constexpr int kKeysPerRow = 16;
constexpr int kSpecialKeysPerRow = 8;
constexpr int kFunctionKeyCount = 40;
constexpr int kLayerLockIndex = 56;

// The height of `lines` lines of text in a box, frame and margins included.
int BoxHeight(const ClassicTextBox& box, int lines) {
  const int margins = 2 * (box.frameWidth() + qRound(box.document()->documentMargin()));
  return lines * box.fontMetrics().lineSpacing() + margins;
}

// A one-line box as wide as `characters` digits.
void FitOneLine(ClassicTextBox& box, int characters) {
  const int margins = 2 * (box.frameWidth() + qRound(box.document()->documentMargin()));
  box.setFixedSize(box.fontMetrics().horizontalAdvance(QString(characters + 1, u'0')) + margins,
                   BoxHeight(box, 1));
}

// The display's two rows of 20 cells: a fixed-pitch font, lines wrapped after 20 characters.
void MirrorDisplay(ClassicTextBox& box) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Where the system names no fixed-pitch font Qt can find, common ones.
  font.setFamilies(
      {font.family(), "DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", "Courier New"});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSizeF(box.font().pointSizeF() + 1);
  box.setFont(font);
  // The lines break after the 20th cell, inside a word too, as on the display: the text area is
  // 20 cells wide, with room for the caret but not for a 21st cell.
  box.setWordWrapMode(QTextOption::WrapAnywhere);
  const int cell = box.fontMetrics().horizontalAdvance(u'M');
  const int margins = 2 * (box.frameWidth() + qRound(box.document()->documentMargin()));
  box.setFixedSize(
      kDisplayColumns * cell + cell / 2 + margins + box.verticalScrollBar()->sizeHint().width(),
      BoxHeight(box, kDisplayRows));
}

QGroupBox* Group(const char* name, const QString& title, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(QString::fromLatin1(name));
  return group;
}

}  // namespace

ReaderToolsWindow::ReaderToolsWindow(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setObjectName(kReaderToolsName);
  setWindowTitle(QStringLiteral("Keypad, display and encryption"));
}

void ReaderToolsWindow::Arrange(const ControlLookup& controls) {
  auto* layout = new QGridLayout(this);
  std::vector<QWidget*> focusOrder;
  const auto element = [](const char* array, int index) { return ArrayElementName(array, index); };

  // The key numbers: one exclusive group of 128, in eight rows of sixteen.
  QGroupBox* keys = Group("grpKeyNumber", QStringLiteral("Key number"), this);
  auto* keyGrid = new QGridLayout(keys);
  keyGrid->setHorizontalSpacing(2);
  keyGrid->setVerticalSpacing(0);
  keyGrid->addWidget(controls.Get<QLabel>("lblKeyNumber"), 0, 0, 1, kKeysPerRow);
  keyNumbers_ = new QButtonGroup(this);
  keyNumbers_->setObjectName("Option1");
  for (int key = 0; key < protocol::kKeyCount; ++key) {
    auto* option = controls.Get<QRadioButton>(element("Option1", key));
    keyGrid->addWidget(option, 1 + key / kKeysPerRow, key % kKeysPerRow);
    keyNumbers_->addButton(option, key);
    option->setAccessibleName(QStringLiteral("Key %1").arg(key));
    focusOrder.push_back(option);
  }

  // The key texts and the two commands on them.
  QGroupBox* texts = Group("grpKeyTexts", QStringLiteral("Key texts"), this);
  auto* textGrid = new QGridLayout(texts);
  const char* layerRows[][3] = {{"lblLayerUp", "Checkup", "TextUp"},
                                {"lblLayerDown", "Checkdown", "TextDown"}};
  int row = 0;
  for (const auto& layer : layerRows) {
    auto* label = controls.Get<QLabel>(layer[0]);
    auto* check = controls.Get<QCheckBox>(layer[1]);
    auto* box = controls.Get<ClassicTextBox>(layer[2]);
    label->setBuddy(box);
    box->setFixedHeight(BoxHeight(*box, 3));
    textGrid->addWidget(label, row, 0);
    textGrid->addWidget(check, row, 1);
    textGrid->setColumnStretch(2, 1);
    textGrid->addWidget(box, row + 1, 0, 1, 4);
    focusOrder.push_back(check);
    focusOrder.push_back(box);
    row += 2;
  }
  auto* program = controls.Get<QPushButton>("Command3");
  auto* clear = controls.Get<QPushButton>("Command5");
  textGrid->addWidget(program, row, 0, 1, 3);
  textGrid->addWidget(clear, row, 3);
  focusOrder.push_back(program);
  focusOrder.push_back(clear);
  new ArrowKeyGroup(
      {controls.Get<QCheckBox>("Checkup"), controls.Get<QCheckBox>("Checkdown"), program, clear},
      texts);

  // The special keys: function and editing keys, the numeric keypad, the layer lock.
  QGroupBox* special = Group("grpSpecialKeys", QStringLiteral("Special keys"), this);
  auto* specialLayout = new QVBoxLayout(special);
  specialLayout->addWidget(controls.Get<QLabel>("lblFunctionKeys"));
  auto* functionGrid = new QGridLayout;
  functionGrid->setSpacing(2);
  std::vector<QWidget*> specialKeys;
  for (int index = 0; index < kSpecialKeyCount; ++index) {
    auto* key = controls.Get<QPushButton>(element("Command2", index));
    specialKeys.push_back(key);
    focusOrder.push_back(key);
  }
  for (int index = 0; index < kFunctionKeyCount; ++index) {
    functionGrid->addWidget(specialKeys[static_cast<std::size_t>(index)],
                            index / kSpecialKeysPerRow, index % kSpecialKeysPerRow);
  }
  specialLayout->addLayout(functionGrid);
  auto* keypadRow = new QGridLayout;
  keypadRow->setSpacing(2);
  keypadRow->addWidget(controls.Get<QLabel>("lblKeypad"), 0, 0, 1, kSpecialKeysPerRow);
  for (int index = kFunctionKeyCount; index < kLayerLockIndex; ++index) {
    const int position = index - kFunctionKeyCount;
    keypadRow->addWidget(specialKeys[static_cast<std::size_t>(index)],
                         1 + position / kSpecialKeysPerRow, position % kSpecialKeysPerRow);
  }
  keypadRow->setColumnMinimumWidth(kSpecialKeysPerRow, 12);
  keypadRow->addWidget(controls.Get<QLabel>("lblLayerKeys"), 0, kSpecialKeysPerRow + 1);
  keypadRow->addWidget(specialKeys[kLayerLockIndex], 1, kSpecialKeysPerRow + 1);
  specialLayout->addLayout(keypadRow);
  specialLayout->addStretch();
  new ArrowKeyGroup(specialKeys, special);

  // The display: the panel's own frame inside a titled group.
  QGroupBox* display = Group("grpDisplay", QStringLiteral("Display"), this);
  auto* displayLayout = new QVBoxLayout(display);
  auto* frame2 = controls.Get<QGroupBox>("Frame2");
  frame2->setFlat(true);
  frame2->setStyleSheet(QStringLiteral("QGroupBox#Frame2 { border: none; margin: 0; }"));
  displayLayout->setContentsMargins(6, 2, 6, 6);
  displayLayout->addWidget(frame2);
  auto* displayGrid = new QGridLayout(frame2);
  displayGrid->setContentsMargins(0, 0, 0, 0);
  const auto displayButton = [&controls](const char* name) {
    return controls.Get<QPushButton>(name);
  };
  auto* rowBox = controls.Get<ClassicTextBox>("Text_Row");
  auto* columnBox = controls.Get<ClassicTextBox>("Text_Line");
  auto* displayText = controls.Get<ClassicTextBox>("Text_Lcd_Data");
  FitOneLine(*rowBox, 1);
  FitOneLine(*columnBox, 2);
  MirrorDisplay(*displayText);
  auto* rowLabel = controls.Get<QLabel>("Label23");
  auto* columnLabel = controls.Get<QLabel>("Label25");
  rowLabel->setBuddy(rowBox);
  columnLabel->setBuddy(columnBox);
  displayGrid->addWidget(displayButton("Command1"), 0, 0, 1, 2);
  displayGrid->addWidget(rowLabel, 1, 0);
  displayGrid->addWidget(rowBox, 1, 1);
  displayGrid->addWidget(columnLabel, 1, 2);
  displayGrid->addWidget(columnBox, 1, 3);
  displayGrid->addWidget(displayButton("Command4"), 2, 0, 1, 2);
  displayGrid->addWidget(displayButton("Command6"), 2, 2, 1, 2);
  displayGrid->addWidget(displayText, 3, 0, 1, 4, Qt::AlignLeft);
  displayGrid->addWidget(displayButton("Command7"), 4, 0, 1, 2);
  displayGrid->addWidget(displayButton("Command8"), 4, 2, 1, 2);
  displayGrid->addWidget(displayButton("Command9"), 5, 0, 1, 2);
  displayGrid->addWidget(displayButton("Command10"), 5, 2, 1, 2);
  displayGrid->setRowStretch(6, 1);
  std::vector<QWidget*> displayButtons;
  for (const std::string& name : DisplayButtonNames()) {
    displayButtons.push_back(controls.Get<QPushButton>(name));
  }
  for (QWidget* control :
       {static_cast<QWidget*>(displayButton("Command1")), static_cast<QWidget*>(rowBox),
        static_cast<QWidget*>(columnBox), static_cast<QWidget*>(displayButton("Command4")),
        static_cast<QWidget*>(displayButton("Command6")), static_cast<QWidget*>(displayText),
        static_cast<QWidget*>(displayButton("Command7")),
        static_cast<QWidget*>(displayButton("Command8")),
        static_cast<QWidget*>(displayButton("Command9")),
        static_cast<QWidget*>(displayButton("Command10"))}) {
    focusOrder.push_back(control);
  }
  new ArrowKeyGroup(displayButtons, display);

  // The programmed data: read it back, write it back.
  QGroupBox* data = Group("grpProgrammedData", QStringLiteral("Programmed data"), this);
  auto* dataLayout = new QHBoxLayout(data);
  auto* read = controls.Get<QPushButton>("UpLoad_Button");
  auto* writeBack = controls.Get<QPushButton>("DownLoad_All");
  dataLayout->addWidget(read);
  dataLayout->addWidget(writeBack);
  focusOrder.push_back(read);
  focusOrder.push_back(writeBack);
  new ArrowKeyGroup({read, writeBack}, data);

  // The data encryption: its own exclusive pair, then the key.
  auto* encryption = controls.Get<QGroupBox>("fraDataEncryption");
  auto* encryptionLayout = new QHBoxLayout(encryption);
  auto* yes = controls.Get<QRadioButton>("optDataEncription_1");
  auto* no = controls.Get<QRadioButton>("optDataEncription_0");
  auto* encryptionKey = controls.Get<ClassicTextBox>("txtEncryptionKey");
  FitOneLine(*encryptionKey, 17);
  auto* keyLabel = controls.Get<QLabel>("lblEncryptionKey");
  keyLabel->setBuddy(encryptionKey);
  encryptionOptions_ = new QButtonGroup(this);
  encryptionOptions_->setObjectName("optDataEncription");
  encryptionOptions_->addButton(yes, 1);
  encryptionOptions_->addButton(no, 0);
  encryptionLayout->addWidget(yes);
  encryptionLayout->addWidget(no);
  encryptionLayout->addSpacing(12);
  encryptionLayout->addWidget(keyLabel);
  encryptionLayout->addWidget(encryptionKey);
  encryptionLayout->addStretch();
  encryptionKey->setAccessibleName(QStringLiteral("Encryption key"));
  focusOrder.push_back(yes);
  focusOrder.push_back(no);
  focusOrder.push_back(encryptionKey);

  status_ = new QLabel(this);
  status_->setObjectName("toolsStatus");
  status_->setFrameShape(QFrame::StyledPanel);
  status_->setFrameShadow(QFrame::Sunken);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setMinimumHeight(2 * status_->fontMetrics().lineSpacing() + 6);
  status_->setAccessibleName(QStringLiteral("Status"));

  layout->addWidget(keys, 0, 0);
  layout->addWidget(texts, 0, 1);
  layout->addWidget(special, 1, 0);
  layout->addWidget(display, 1, 1);
  auto* lastRow = new QHBoxLayout;
  lastRow->addWidget(data);
  lastRow->addWidget(encryption, 1);
  layout->addLayout(lastRow, 2, 0, 1, 2);
  layout->addWidget(status_, 3, 0, 1, 2);
  layout->setRowStretch(1, 1);
  layout->setColumnStretch(0, 1);

  for (std::size_t i = 1; i < focusOrder.size(); ++i) {
    QWidget::setTabOrder(focusOrder[i - 1], focusOrder[i]);
  }
  for (const ControlDescription& description : ReaderToolsDescriptions()) {
    QWidget* control = controls.Get<QWidget>(description.objectName);
    control->setAccessibleName(QString::fromLatin1(description.accessibleName));
    control->setToolTip(QString::fromLatin1(description.toolTip));
  }
  resize(sizeHint());
}

void ReaderToolsWindow::Open() {
  if (!isVisible()) {
    const QWidget* owner = parentWidget();
    if (const QScreen* screen = owner ? owner->screen() : this->screen()) {
      // The frame around the window is the owner's, as far as it is known before showing.
      const QRect ownerFrame = owner ? owner->frameGeometry() : QRect();
      const QSize margins = owner ? ownerFrame.size() - owner->size() : QSize();
      const QRect available = screen->availableGeometry();
      resize(sizeHint().boundedTo(available.size() - margins).expandedTo(minimumSizeHint()));
      move(PlaceBesideOwner(ownerFrame, size() + margins, available));
    }
  }
  show();
  raise();
  activateWindow();
}

void ReaderToolsWindow::ShowStatus(const QString& text) {
  status_->setText(text);
  // The whole message stays readable where the line cuts it short.
  status_->setToolTip(text);
}

void ReaderToolsWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace app
