#include "app/control_code_picker.h"

#include <array>
#include <string_view>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "app/classic_text_box.h"
#include "app/control_pictures.h"
#include "app/main_window_controls.h"
#include "keytext/key_token.h"

namespace app {

namespace {

constexpr int kClientWidth = 8160;
constexpr int kClientHeight = 4905;
constexpr int kCodeCount = 32;
constexpr int kCodesPerRow = 8;
constexpr std::array<int, 4> kRowY = {240, 960, 1680, 2400};
// In twips, like the other layout numbers. Columns are 960 apart and buttons 975 wide, so
// neighbours overlap by 15; rows are 720 apart and 615 high, which leaves a gap of 105.
constexpr std::array<int, 8> kColumnX = {240, 1200, 2160, 3120, 4080, 5040, 6000, 6960};
constexpr int kCodeWidth = 975;
constexpr int kCodeHeight = 615;
// The picture above each caption, in pixels.
constexpr QSize kPictureSize(34, 15);

// Index 6 is written without parentheses, as the window has always shown it.
constexpr std::array<std::string_view, kCodeCount> kCodeCaptions = {
    "0x00 (nul)", "0x01 (soh)", "0x02 (stx)", "0x03 (etx)", "0x04 (eot)", "0x05 (enq)",
    "0x06 ack",   "0x07 (bel)", "0x08 (bs)",  "0x09 (tab)", "0x0A (lf)",  "0x0B (vt)",
    "0x0C (np)",  "0x0D (cr)",  "0x0E (so)",  "0x0F (si)",  "0x10 (dle)", "0x11 (dc1)",
    "0x12 (dc2)", "0x13 (dc3)", "0x14 (dc4)", "0x15 (nak)", "0x16 (syn)", "0x17 (etb)",
    "0x18 (can)", "0x19 (em)",  "0x1A (eof)", "0x1B (esc)", "0x1C (fs)",  "0x1D (gs)",
    "0x1E (rs)",  "0x1F (us)"};

QRect Pixels(int x, int y, int width, int height) {
  auto pixels = [](int twips) { return qRound(static_cast<double>(twips) / kTwipsPerPixel); };
  return {pixels(x), pixels(y), pixels(width), pixels(height)};
}

QPushButton* BuildCommandButton(const char* name, const char* caption, int x, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(name);
  // A push button in a dialog is auto-default unless told otherwise, and Enter could then click
  // it.
  button->setAutoDefault(false);
  button->setGeometry(Pixels(x, 4440, 1215, 375));
  return button;
}

}  // namespace

ControlCodePicker::ControlCodePicker(PickerOutcome& outcome, QWidget* parent)
    : QDialog(parent), outcome_(outcome) {
  // Reset first, so that a result from an earlier use cannot survive a cancelled one.
  outcome_ = PickerOutcome();
  setObjectName("frmASCIITable");
  setWindowTitle("ASCII Table");
  // Fixed single border: a close box, no minimise and no maximise button, not resizable.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(Pixels(0, 0, kClientWidth, kClientHeight).size());
  // The opener's font, although this is a window of its own.
  if (parent) setFont(parent->font());
  BuildControls();
}

void ControlCodePicker::BuildControls() {
  for (int index = 0; index < kCodeCount; ++index) BuildCodeButton(index);

  txtMessage_ = new ClassicTextBox(ClassicTextBox::Lines::Multi, keytext::kEditBoxLimit, this);
  txtMessage_->setObjectName("txtMessage");
  txtMessage_->setGeometry(Pixels(240, 3120, 7695, 1215));
  txtMessage_->setAccessibleName(QStringLiteral("Text"));
  // Left of "OK", in the row the buttons leave free.
  editedBox_ = new QLabel(this);
  editedBox_->setObjectName("lblEditedBox");
  editedBox_->setGeometry(Pixels(240, 4440, 4935, 375));

  connect(BuildCommandButton("Command1", "OK", 5400, this), &QPushButton::clicked, this,
          &ControlCodePicker::ConfirmPicker);
  connect(BuildCommandButton("Command2", "Cancel", 6720, this), &QPushButton::clicked, this,
          &ControlCodePicker::CancelPicker);

  // Typing starts in the text, at its start.
  txtMessage_->setFocus();
}

QAbstractButton* ControlCodePicker::BuildCodeButton(int index) {
  const auto slot = static_cast<std::size_t>(index);
  auto* button = new QToolButton(this);
  button->setObjectName(QString::fromStdString(ArrayElementName("cmdASCIICode", index)));
  button->setProperty("index", index);
  button->setText(QString::fromLatin1(kCodeCaptions[slot]));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setIconSize(kPictureSize);
  button->setIcon(ControlCodePicture(index, kPictureSize, devicePixelRatioF(), palette()));
  // Index 10 gives column 10 % 8 = 2 and row 10 / 8 = 1, so x is 2160 and y is 960.
  button->setGeometry(
      Pixels(kColumnX[slot % kCodesPerRow], kRowY[slot / kCodesPerRow], kCodeWidth, kCodeHeight));
  connect(button, &QToolButton::clicked, this, [this, index] { InsertControlCode(index); });
  return button;
}

void ControlCodePicker::SetEditedBoxName(const QString& name) {
  editedBox_->setText(QStringLiteral("For: %1").arg(name));
  txtMessage_->setAccessibleName(QStringLiteral("Text for %1").arg(name));
  setAccessibleDescription(QStringLiteral("Control codes for %1").arg(name));
}

void ControlCodePicker::ShowModal() {
  // Qt applies a change of modality only when the window is next shown, so this comes before
  // show().
  setWindowModality(Qt::ApplicationModal);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  show();
  activateWindow();
}

void ControlCodePicker::InsertControlCode(int index) {
  // Only the start of a selection is passed on, so selected text is not replaced. ApplyEdit cuts
  // the result to the box's limit and records one undo step.
  txtMessage_->ApplyEdit(
      keytext::InsertControlCode(txtMessage_->Text(), txtMessage_->SelStart(), index));
  // A button pressed from the keyboard holds the focus; handing it back lets typing go on in the
  // text.
  txtMessage_->setFocus();
}

void ControlCodePicker::ConfirmPicker() {
  // Filled before accept(), because handlers of finished() run inside that call and may read the
  // outcome.
  outcome_.message_ = txtMessage_->Text();
  outcome_.isOK_ = true;
  accept();
}

void ControlCodePicker::CancelPicker() {
  reject();
}

}  // namespace app
