#include "app/reader_tools_window.h"

#include <string>
#include <vector>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/accessibility.h"
#include "app/arrow_key_group.h"
#include "app/classic_text_box.h"
#include "app/code_page_text.h"
#include "app/display_buttons.h"
#include "app/key_programming_panel.h"
#include "app/main_window_controls.h"
#include "app/outcome_wording.h"
#include "app/reader_tools_names.h"
#include "app/special_keys.h"
#include "app/window_placement.h"
#include "protocol/key_text.h"
#include "session/display_preview.h"
#include "session/setting_table.h"

namespace app {

namespace {

// The character display the text box mirrors.
using session::kDisplayColumns;
using session::kDisplayRows;
// Key numbers per row of the grid, and special keys per row.
constexpr int kKeysPerRow = 16;
constexpr int kSpecialKeysPerRow = 8;

// The height of `lines` lines of text in a box, frame and margins included.
int BoxHeight(const ClassicTextBox& box, int lines) {
  const int margins = 2 * (box.frameWidth() + qRound(box.document()->documentMargin()));
  return lines * box.fontMetrics().lineSpacing() + margins;
}

// A one-line box as wide as `characters` of `sample`.
void FitOneLine(ClassicTextBox& box, int characters, QChar sample = u'0') {
  const int margins = 2 * (box.frameWidth() + qRound(box.document()->documentMargin()));
  box.setFixedSize(box.fontMetrics().horizontalAdvance(QString(characters + 1, sample)) + margins,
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

// Beneath the display box: whether the display shows its text as the box does and, where it
// does not, the two rows it shows, in the box's cells; kept up to date. The room for the rows is
// kept while they are hidden, so the window does not change its size as the text changes.
QWidget* ArrangeDisplayPreview(ClassicTextBox& box, QWidget* parent) {
  auto* preview = new QWidget(parent);
  auto* layout = new QVBoxLayout(preview);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* note = new QLabel(preview);
  note->setObjectName("lblDisplayPreview");
  note->setWordWrap(true);
  note->setFixedWidth(box.width());
  note->setMinimumHeight(2 * note->fontMetrics().lineSpacing());
  note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* rows = new QLabel(preview);
  rows->setObjectName("lblDisplayRows");
  rows->setFont(box.font());
  rows->setFrameShape(QFrame::StyledPanel);
  rows->setTextFormat(Qt::PlainText);
  rows->setFixedSize(box.width(), BoxHeight(box, kDisplayRows));
  QSizePolicy keepRoom = rows->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  rows->setSizePolicy(keepRoom);
  layout->addWidget(note);
  layout->addWidget(rows);
  const auto update = [&box, note, rows] {
    const session::DisplayPreview shown = session::PreviewDisplayText(box.Text());
    const QString said = ToQString(DisplayPreviewNote(shown));
    note->setText(said);
    const QString cells = ToQString(shown.rows[0]) + QChar(u'\n') + ToQString(shown.rows[1]);
    rows->setText(cells);
    rows->setVisible(shown.differsFrom.has_value());
    box.setAccessibleDescription(shown.differsFrom ? said + QChar(u'\n') + cells : said);
  };
  QObject::connect(&box, &QPlainTextEdit::textChanged, note, update);
  update();
  return preview;
}

QGroupBox* Group(const char* name, const QString& title, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(QString::fromLatin1(name));
  return group;
}

// Tab enters an exclusive group on its checked member, so that Space there changes nothing: only
// that member is a Tab stop (the first one while none is checked); the arrow keys walk the rest.
void TabOntoTheCheckedMember(QButtonGroup* group) {
  const auto update = [group] {
    const QAbstractButton* stop =
        group->checkedButton() ? group->checkedButton() : group->buttons().value(0);
    for (QAbstractButton* button : group->buttons()) {
      button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
  };
  QObject::connect(group, &QButtonGroup::buttonToggled, group, update);
  update();
}

}  // namespace

ReaderToolsWindow::ReaderToolsWindow(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setObjectName(kReaderToolsName);
  setWindowTitle(QStringLiteral("Keypad, display and encryption"));
}

void ReaderToolsWindow::Arrange(const ControlLookup& controls) {
  QScrollArea* scroll = ArrangeScrollArea();
  auto* layout = new QGridLayout(content_);
  std::vector<QWidget*> focusOrder;
  QGroupBox* keys = ArrangeKeyNumbers(controls, focusOrder);
  QGroupBox* texts = ArrangeKeyTexts(controls, focusOrder);
  QGroupBox* special = ArrangeSpecialKeys(controls, focusOrder);
  QGroupBox* display = ArrangeDisplay(controls, focusOrder);
  QGroupBox* data = ArrangeProgrammedData(controls, focusOrder);
  QGroupBox* encryption = ArrangeEncryption(controls, focusOrder);
  ArrangeStatusLine(controls);

  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(keys, 0, 0);
  layout->addWidget(texts, 0, 1);
  layout->addWidget(special, 1, 0);
  layout->addWidget(display, 1, 1);
  auto* lastRow = new QHBoxLayout;
  lastRow->addWidget(data);
  lastRow->addWidget(encryption, 1);
  layout->addLayout(lastRow, 2, 0, 1, 2);
  layout->setRowStretch(1, 1);
  layout->setColumnStretch(0, 1);
  scroll->setWidget(content_);
  auto* windowLayout = new QVBoxLayout(this);
  windowLayout->addWidget(scroll, 1);
  windowLayout->addWidget(status_);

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

QScrollArea* ReaderToolsWindow::ArrangeScrollArea() {
  // The groups scroll inside the window where the screen leaves less room than they need; the
  // status line stays in view below them.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("toolsScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // Tab and the arrow keys reach every control; the area itself is no stop, and it scrolls to
  // the control that takes the focus.
  scroll->setFocusPolicy(Qt::NoFocus);
  connect(qApp, &QApplication::focusChanged, scroll, [this, scroll](QWidget*, QWidget* now) {
    if (now && content_->isAncestorOf(now)) scroll->ensureWidgetVisible(now);
  });
  scroll->setAccessibleName(QStringLiteral("Keypad, display and encryption"));
  content_ = new QWidget(scroll);
  content_->setObjectName("toolsContent");
  return scroll;
}

QGroupBox* ReaderToolsWindow::ArrangeKeyNumbers(const ControlLookup& controls,
                                                std::vector<QWidget*>& focusOrder) {
  // One exclusive group of 128, in eight rows of sixteen.
  QGroupBox* keys = Group("grpKeyNumber", QStringLiteral("Key number"), content_);
  auto* keyGrid = new QGridLayout(keys);
  keyGrid->setHorizontalSpacing(2);
  keyGrid->setVerticalSpacing(0);
  keyGrid->addWidget(controls.Get<QLabel>("lblKeyNumber"), 0, 0, 1, kKeysPerRow);
  keyNumbers_ = new QButtonGroup(this);
  keyNumbers_->setObjectName("Option1");
  for (int key = 0; key < protocol::kKeyCount; ++key) {
    auto* option = controls.Get<QRadioButton>(ArrayElementName("Option1", key));
    keyGrid->addWidget(option, 1 + key / kKeysPerRow, key % kKeysPerRow);
    keyNumbers_->addButton(option, key);
    option->setAccessibleName(QStringLiteral("Key %1").arg(key));
    focusOrder.push_back(option);
  }
  TabOntoTheCheckedMember(keyNumbers_);
  return keys;
}

QGroupBox* ReaderToolsWindow::ArrangeKeyTexts(const ControlLookup& controls,
                                              std::vector<QWidget*>& focusOrder) {
  // The texts of the two layers and the two commands on them.
  QGroupBox* texts = Group("grpKeyTexts", QStringLiteral("Key texts"), content_);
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
  return texts;
}

QGroupBox* ReaderToolsWindow::ArrangeSpecialKeys(const ControlLookup& controls,
                                                 std::vector<QWidget*>& focusOrder) {
  // Function and editing keys, the numeric keypad, the layer lock.
  QGroupBox* special = Group("grpSpecialKeys", QStringLiteral("Special keys"), content_);
  auto* specialLayout = new QVBoxLayout(special);
  const SpecialKeyGroupSpan functionKeys = SpanOf(SpecialKeyGroup::FunctionKeys);
  const SpecialKeyGroupSpan keypad = SpanOf(SpecialKeyGroup::Keypad);
  const SpecialKeyGroupSpan layerKeys = SpanOf(SpecialKeyGroup::LayerKeys);
  specialLayout->addWidget(controls.Get<QLabel>(functionKeys.label));
  auto* functionGrid = new QGridLayout;
  functionGrid->setSpacing(2);
  std::vector<QWidget*> specialKeys;
  for (int index = 0; index < kSpecialKeyCount; ++index) {
    auto* key = controls.Get<QPushButton>(ArrayElementName(kSpecialKeyArray, index));
    specialKeys.push_back(key);
    focusOrder.push_back(key);
  }
  for (int index = functionKeys.first; index < functionKeys.end; ++index) {
    const int position = index - functionKeys.first;
    functionGrid->addWidget(specialKeys[static_cast<std::size_t>(index)],
                            position / kSpecialKeysPerRow, position % kSpecialKeysPerRow);
  }
  specialLayout->addLayout(functionGrid);
  // The keypad in rows beside the layer keys' column.
  auto* keypadRow = new QGridLayout;
  keypadRow->setSpacing(2);
  keypadRow->addWidget(controls.Get<QLabel>(keypad.label), 0, 0, 1, kSpecialKeysPerRow);
  for (int index = keypad.first; index < keypad.end; ++index) {
    const int position = index - keypad.first;
    keypadRow->addWidget(specialKeys[static_cast<std::size_t>(index)],
                         1 + position / kSpecialKeysPerRow, position % kSpecialKeysPerRow);
  }
  keypadRow->setColumnMinimumWidth(kSpecialKeysPerRow, 12);
  keypadRow->addWidget(controls.Get<QLabel>(layerKeys.label), 0, kSpecialKeysPerRow + 1);
  for (int index = layerKeys.first; index < layerKeys.end; ++index) {
    keypadRow->addWidget(specialKeys[static_cast<std::size_t>(index)], 1 + index - layerKeys.first,
                         kSpecialKeysPerRow + 1);
  }
  specialLayout->addLayout(keypadRow);
  specialLayout->addStretch();
  // One Tab stop, walked with the arrows, as the key numbers are.
  new ArrowKeyGroup(specialKeys, special, ArrowKeyGroup::TabStops::One);
  return special;
}

QGroupBox* ReaderToolsWindow::ArrangeDisplay(const ControlLookup& controls,
                                             std::vector<QWidget*>& focusOrder) {
  // The panel's own frame inside a titled group.
  QGroupBox* display = Group("grpDisplay", QStringLiteral("Display"), content_);
  auto* displayLayout = new QVBoxLayout(display);
  auto* frame2 = controls.Get<QGroupBox>("Frame2");
  frame2->setFlat(true);
  frame2->setAccessibleName(QStringLiteral("Display commands"));
  frame2->setStyleSheet(QStringLiteral("QGroupBox#Frame2 { border: none; margin: 0; }"));
  displayLayout->setContentsMargins(6, 2, 6, 6);
  displayLayout->addWidget(frame2);
  auto* displayGrid = new QGridLayout(frame2);
  displayGrid->setContentsMargins(0, 0, 0, 0);
  const auto displayButton = [&controls](DisplayButton button) {
    return controls.Get<QPushButton>(EntryOf(button).name);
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
  displayGrid->addWidget(displayButton(DisplayButton::Clear), 0, 0, 1, 2);
  displayGrid->addWidget(rowLabel, 1, 0);
  displayGrid->addWidget(rowBox, 1, 1);
  displayGrid->addWidget(columnLabel, 1, 2);
  displayGrid->addWidget(columnBox, 1, 3);
  displayGrid->addWidget(displayButton(DisplayButton::SetCursor), 2, 0, 1, 2);
  displayGrid->addWidget(displayButton(DisplayButton::ReadCursor), 2, 2, 1, 2);
  displayGrid->addWidget(displayText, 3, 0, 1, 4, Qt::AlignLeft);
  displayGrid->addWidget(ArrangeDisplayPreview(*displayText, display), 4, 0, 1, 4);
  displayGrid->addWidget(displayButton(DisplayButton::WriteText), 5, 0, 1, 2);
  displayGrid->addWidget(displayButton(DisplayButton::ReadText), 5, 2, 1, 2);
  displayGrid->addWidget(displayButton(DisplayButton::BacklightOn), 6, 0, 1, 2);
  displayGrid->addWidget(displayButton(DisplayButton::BacklightOff), 6, 2, 1, 2);
  displayGrid->setRowStretch(7, 1);
  std::vector<QWidget*> displayButtons;
  for (const DisplayButtonEntry& entry : kDisplayButtons) {
    displayButtons.push_back(controls.Get<QPushButton>(entry.name));
  }
  for (QWidget* control : {static_cast<QWidget*>(displayButton(DisplayButton::Clear)),
                           static_cast<QWidget*>(rowBox), static_cast<QWidget*>(columnBox),
                           static_cast<QWidget*>(displayButton(DisplayButton::SetCursor)),
                           static_cast<QWidget*>(displayButton(DisplayButton::ReadCursor)),
                           static_cast<QWidget*>(displayText),
                           static_cast<QWidget*>(displayButton(DisplayButton::WriteText)),
                           static_cast<QWidget*>(displayButton(DisplayButton::ReadText)),
                           static_cast<QWidget*>(displayButton(DisplayButton::BacklightOn)),
                           static_cast<QWidget*>(displayButton(DisplayButton::BacklightOff))}) {
    focusOrder.push_back(control);
  }
  new ArrowKeyGroup(displayButtons, display);
  return display;
}

QGroupBox* ReaderToolsWindow::ArrangeProgrammedData(const ControlLookup& controls,
                                                    std::vector<QWidget*>& focusOrder) {
  // Read it back, write it back.
  QGroupBox* data = Group("grpProgrammedData", QStringLiteral("Programmed data"), content_);
  auto* dataLayout = new QHBoxLayout(data);
  auto* read = controls.Get<QPushButton>("UpLoad_Button");
  auto* writeBack = controls.Get<QPushButton>("DownLoad_All");
  dataLayout->addWidget(read);
  dataLayout->addWidget(writeBack);
  focusOrder.push_back(read);
  focusOrder.push_back(writeBack);
  new ArrowKeyGroup({read, writeBack}, data);
  return data;
}

QGroupBox* ReaderToolsWindow::ArrangeEncryption(const ControlLookup& controls,
                                                std::vector<QWidget*>& focusOrder) {
  // Its own exclusive pair, then the key.
  auto* encryption = controls.Get<QGroupBox>("fraDataEncryption");
  auto* encryptionLayout = new QHBoxLayout(encryption);
  const std::string options(session::SettingOf(session::SettingKind::EncryptEnabled, 0).control);
  const session::SettingEntry& key = session::SettingOf(session::SettingKind::EncryptionKey, 0);
  auto* yes = controls.Get<QRadioButton>(ArrayElementName(options, 1));
  auto* no = controls.Get<QRadioButton>(ArrayElementName(options, 0));
  auto* encryptionKey = controls.Get<ClassicTextBox>(key.control);
  // Room for every character of a key, wide ones and the mask's alike.
  FitOneLine(*encryptionKey, static_cast<int>(key.limit), u'W');
  auto* keyLabel = controls.Get<QLabel>("lblEncryptionKey");
  keyLabel->setBuddy(encryptionKey);
  encryptionOptions_ = new QButtonGroup(this);
  encryptionOptions_->setObjectName(QString::fromStdString(options));
  encryptionOptions_->addButton(yes, 1);
  encryptionOptions_->addButton(no, 0);
  TabOntoTheCheckedMember(encryptionOptions_);
  revealKey_ = controls.Get<QCheckBox>("chkShowEncryptionKey");
  encryptionLayout->addWidget(yes);
  encryptionLayout->addWidget(no);
  encryptionLayout->addSpacing(12);
  encryptionLayout->addWidget(keyLabel);
  encryptionLayout->addWidget(encryptionKey);
  encryptionLayout->addWidget(revealKey_);
  encryptionLayout->addStretch();
  encryptionKey->setAccessibleName(QString::fromLatin1(
      key.accessibleName.data(), static_cast<qsizetype>(key.accessibleName.size())));
  focusOrder.push_back(yes);
  focusOrder.push_back(no);
  focusOrder.push_back(encryptionKey);
  focusOrder.push_back(revealKey_);
  return encryption;
}

void ReaderToolsWindow::ArrangeStatusLine(const ControlLookup& controls) {
  // A read-only text line, as the main window's information line is: a screen reader reads its
  // message as its text and hears it change.
  status_ = new QPlainTextEdit(this);
  status_->setObjectName("toolsStatus");
  status_->setReadOnly(true);
  status_->setFocusPolicy(Qt::NoFocus);
  status_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  status_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  status_->setPalette(controls.Get<QWidget>("info")->palette());
  const int margins = 2 * (status_->frameWidth() + qRound(status_->document()->documentMargin()));
  // Two lines; a longer message scrolls.
  status_->setFixedHeight(2 * status_->fontMetrics().lineSpacing() + margins);
  status_->setAccessibleName(QStringLiteral("Status"));
  statusAnnouncer_ = new LiveRegion(status_);
}

QSize ReaderToolsWindow::sizeHint() const {
  // Everything in view without scrolling, the status line below.
  const QLayout* windowLayout = layout();
  if (!windowLayout || !content_) return QWidget::sizeHint();
  const QMargins margins = windowLayout->contentsMargins();
  const QSize content = content_->sizeHint();
  return {content.width() + margins.left() + margins.right(),
          content.height() + windowLayout->spacing() + status_->minimumHeight() + margins.top() +
              margins.bottom()};
}

void ReaderToolsWindow::Open(const QRect& keepInView) {
  if (!isVisible()) {
    const QWidget* owner = parentWidget();
    if (const QScreen* screen = owner ? owner->screen() : this->screen()) {
      // The frame around the window is the owner's, as far as it is known before showing.
      const QRect ownerFrame = owner ? owner->frameGeometry() : QRect();
      const QSize margins = owner ? ownerFrame.size() - owner->size() : QSize();
      const QRect frame = PlaceToolWindow(ownerFrame, keepInView, sizeHint() + margins,
                                          minimumSizeHint() + margins, screen->availableGeometry());
      resize(frame.size() - margins);
      move(frame.topLeft());
    }
    // The keyboard starts on the selected key number, the first group.
    if (QAbstractButton* key = keyNumbers_->checkedButton()) key->setFocus();
  }
  show();
  raise();
  activateWindow();
}

void ReaderToolsWindow::ShowStatus(const QString& text) {
  status_->setPlainText(text);
  // The whole message stays readable where the line cuts it short.
  status_->setToolTip(text);
  // Unseen, the window has nothing to announce: the information line says the same.
  if (isVisible()) statusAnnouncer_->Announce(text);
}

QString ReaderToolsWindow::StatusText() const {
  return status_->toPlainText();
}

void ReaderToolsWindow::hideEvent(QHideEvent* event) {
  // The encryption key is hidden again for whoever opens the window next.
  if (revealKey_ && !event->spontaneous()) revealKey_->setChecked(false);
  QWidget::hideEvent(event);
}

void ReaderToolsWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace app
