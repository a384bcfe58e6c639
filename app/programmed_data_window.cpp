/*
 * Shows the programmed data read back from a reader in a window of its own, with captioned text
 * boxes placed by AddBox from twip coordinates. ClearReadBackBoxes empties four of them before a
 * read and ShowReadBack fills them afterwards, each from its own stores. A store whose read failed
 * leaves its part empty, so partial answers are not shown.
 */
#include "app/programmed_data_window.h"

#include <QLabel>

#include "app/main_window_controls.h"

namespace app {

namespace {

constexpr int kWidthTwips = 10800;
constexpr int kHeightTwips = 7725;
constexpr int kBoxWidthTwips = 4695;
constexpr int kTitleHeightTwips = 255;
// The two key boxes hold at most 65535 characters; the others have no limit.
constexpr std::size_t kKeyBoxLimit = 65535;

// The fraction is cut off here, while the main window's layout rounds to the nearest pixel.
int Pixels(int twips) {
  return twips / kTwipsPerPixel;
}

// The text of a read whose every answer arrived; empty otherwise.
std::string CompleteText(const session::StoreReadOutcome& read) {
  if (read.result != protocol::SendResult::Sent) return {};
  return protocol::AnswersText(read.answers);
}

}  // namespace

ProgrammedDataWindow::ProgrammedDataWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName("Form2");
  setWindowTitle(QStringLiteral("Program_Data"));
  // Closing destroys the window, so a pointer to it must not be used afterwards.
  // MainWindow::ProgrammedData() creates a new window when it holds none.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(Pixels(kWidthTwips), Pixels(kHeightTwips));

  up_ = AddBox({"Text_DataUp", "鍵盤Up層編程數據", "Key texts, upper layer (layer 2)"}, 360, 480,
               3255, kKeyBoxLimit);
  down_ = AddBox({"Text_DataDown", "鍵盤Down層編程數據", "Key texts, lower layer (layer 1)"}, 5640,
                 480, 3255, kKeyBoxLimit);
  language_ = AddBox({"Text_DataLanguage", "語系表編程數據", "Language table"}, 360, 4320, 3255, 0);
  card_ = AddBox({"Text_DataCard", "磁卡編程數據", "Card settings"}, 5640, 4320, 1815, 0);
  // The returned pointer is not kept, so neither clearing nor showing a read-back touches this
  // box.
  AddBox({"LCD", "LCD配製數據", "Display settings"}, 5640, 6480, 1095, 0);
}

ClassicTextBox* ProgrammedDataWindow::AddBox(const BoxNames& names, int x, int y, int height,
                                             std::size_t limit) {
  const char* name = names.objectName;
  auto* label = new QLabel(QString::fromUtf8(names.caption), this);
  label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name));
  // The caption stays; its English name and tooltip say the same to every operator.
  const QString english = QString::fromLatin1(names.english);
  label->setAccessibleName(english);
  label->setToolTip(english + QStringLiteral(": the bytes read back, in decimal."));
  // `y` is the top of the box, and the caption sits directly above it: a box at 480 has its
  // caption from 225 to 480 twips.
  label->setGeometry(Pixels(x), Pixels(y - kTitleHeightTwips), Pixels(kBoxWidthTwips),
                     Pixels(kTitleHeightTwips));
  auto* box = new ClassicTextBox(ClassicTextBox::Lines::Multi, limit, this);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(Pixels(x), Pixels(y), Pixels(kBoxWidthTwips), Pixels(height));
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box->setAccessibleName(english);
  label->setBuddy(box);
  return box;
}

void ProgrammedDataWindow::ClearReadBackBoxes() {
  for (ClassicTextBox* box : {up_, down_, language_, card_}) box->SetText("");
}

void ProgrammedDataWindow::ShowReadBack(const session::ReadBackOutcome& outcome) {
  using protocol::ReadStore;
  up_->SetText(CompleteText(outcome.Read(ReadStore::KeyUp)));
  down_->SetText(CompleteText(outcome.Read(ReadStore::KeyDown)));
  language_->SetText(CompleteText(outcome.Read(ReadStore::Language)));
  // The card box joins two stores that are checked separately, so if only one of them was read
  // completely its text still appears.
  card_->SetText(CompleteText(outcome.Read(ReadStore::CardText)) +
                 CompleteText(outcome.Read(ReadStore::CardDecode)));
}

}  // namespace app
