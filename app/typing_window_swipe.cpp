// "Swipe a card" in the window "What the reader types": a swipe caught in the field "Swipe
// capture" (or typed by the simulated reader), read part by part against the settings last sent
// or loaded (before either, those of the main window's boxes) by the session
// (session/swipe_reading.h), shown masked in "Swipe result". The card data in the clear is painted
// only while "Show card data" is checked, by a view that gives it to no accessibility tool; the
// capture and the reading are dropped when the window closes.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>

#include "app/reader_key_watch.h"
#include "app/reader_keys_wording.h"
#include "app/swipe_capture_field.h"
#include "app/swipe_result_html.h"
#include "app/typing_window.h"
#include "app/typing_wording.h"
#include "build_config.h"
#include "session/swipe_model.h"

namespace app {

// Paints the card data and nothing else knows it: no text, tooltip or accessible value holds it.
class CardDataView : public QWidget {
 public:
  explicit CardDataView(QWidget* parent) : QWidget(parent) {
    setObjectName("viewCardData");
    setAccessibleName(QStringLiteral("Card data, shown on the screen only"));
    setMinimumHeight(3 * fontMetrics().lineSpacing());
  }
  void Show(const QString& text) {
    text_ = text;
    update();
  }
  void Clear() {
    text_.fill(u' ');
    text_.clear();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop, text_);
  }

 private:
  QString text_;
};

QGroupBox* TypingWindow::ArrangeSwipe(std::vector<QWidget*>& focusOrder) {
  auto* group = new QGroupBox(QStringLiteral("Swipe test"), this);
  group->setObjectName("grpSwipe");
  auto* grid = new QGridLayout(group);
  swipeButton_ = new QPushButton(QStringLiteral("&Swipe a card"), group);
  swipeButton_->setObjectName("cmdSwipeCard");
  swipeButton_->setAccessibleName(QStringLiteral("Swipe a card"));
  swipeButton_->setToolTip(
      QStringLiteral("Catch one swipe in the capture field and compare it, part by part, with "
                     "what the settings above give. Nothing of it is kept."));
  swipeButton_->setAutoDefault(false);
  capture_ = new SwipeCaptureField(clock_, group);
  swipeResult_ = new QTextBrowser(group);
  swipeResult_->setObjectName("txtSwipeResult");
  swipeResult_->setAccessibleName(QStringLiteral("Swipe result"));
  swipeResult_->setTabChangesFocus(true);
  swipeResult_->setOpenLinks(false);
  swipeResult_->setMinimumHeight(6 * swipeResult_->fontMetrics().lineSpacing());
  showCardData_ = new QCheckBox(QStringLiteral("Show card &data"), group);
  showCardData_->setObjectName("chkShowCardData");
  showCardData_->setAccessibleName(QStringLiteral("Show card data"));
  showCardData_->setToolTip(
      QStringLiteral("Show the card number and the name of the swipe in "
                     "full, here only, until the window closes."));
  cardData_ = new CardDataView(group);
  grid->addWidget(swipeButton_, 0, 0);
  grid->addWidget(capture_, 0, 1);
  grid->addWidget(showCardData_, 0, 2);
  grid->addWidget(swipeResult_, 1, 0, 1, 2);
  grid->addWidget(cardData_, 1, 2, Qt::AlignTop);
  grid->setColumnStretch(1, 1);
  connect(swipeButton_, &QPushButton::clicked, this, &TypingWindow::StartSwipe);
  connect(capture_, &SwipeCaptureField::captured, this, &TypingWindow::FieldCaptured);
  connect(capture_, &SwipeCaptureField::abandoned, this, &TypingWindow::ForgetReaderKeys);
  connect(showCardData_, &QCheckBox::toggled, this, &TypingWindow::ShowCardData);
  focusOrder.push_back(swipeButton_);
  focusOrder.push_back(capture_);
  focusOrder.push_back(showCardData_);
  focusOrder.push_back(swipeResult_);
  return group;
}

void TypingWindow::StartSwipe() {
  DropSwipe();
  if (!layout_.layout) {
    swipeResult_->setPlainText(NoSwipeLayoutWording());
    return;
  }
  if (!simulatedSwipe_) {
    capture_->Start();
    swipeResult_->setPlainText(SwipeNowWording());
    StartReaderKeys();
    return;
  }
  std::optional<std::vector<typing::TimedPress>> presses = simulatedSwipe_();
  if (!presses || presses->empty()) {
    swipeResult_->setPlainText(SimulatedTypedNothingWording());
    return;
  }
  session::CapturedSwipe swipe;
  swipe.characters = typing::TypeCapture(*presses, *layout_.layout);
  swipe.presses = std::move(presses);
  ReadCapturedSwipe(swipe);
}

void TypingWindow::SetReaderKeys(std::function<std::string()> readerPath,
                                 std::function<std::unique_ptr<typing::KeyCapture>()> makeCapture) {
  readerPath_ = std::move(readerPath);
  delete readerKeys_;
  readerKeys_ = new ReaderKeyWatch(std::move(makeCapture), this);
  connect(readerKeys_, &ReaderKeyWatch::done, this, &TypingWindow::ReaderKeysDone);
  connect(readerKeys_, &ReaderKeyWatch::opened, this, [this](const QString& node) {
    if (!capture_->Capturing()) return;
    swipeResult_->setPlainText(SwipeNowWording(node));
  });
}

void TypingWindow::StartReaderKeys() {
  const std::string path = readerPath_ ? readerPath_() : std::string();
  if (!readerKeys_ || path.empty()) {
    keysNote_ = NoReaderKeysWording();
    return;
  }
  typing::CaptureRequest request;
  request.readerPath = path;
  request.vendorId = buildconfig::READER_VENDOR_ID;
  request.productId = buildconfig::READER_PRODUCT_ID;
  readerKeys_->Start(std::move(request));
}

void TypingWindow::FieldCaptured() {
  if (readerKeys_ && readerKeys_->Running()) {
    // The device's keys come before the host's characters: by now it has sent them all.
    fieldDone_ = true;
    readerKeys_->Finish();
    return;
  }
  ReadFieldSwipe();
}

void TypingWindow::ReaderKeysDone(const typing::CaptureResult& result) {
  keysResult_ = result;
  keysNote_ = ReaderKeysWording(result);
  if (fieldDone_) ReadFieldSwipe();
}

void TypingWindow::ReadFieldSwipe() {
  session::CapturedSwipe swipe;
  swipe.characters = capture_->Characters();
  if (keysResult_ && keysResult_->problem == typing::CaptureProblem::None) {
    swipe.presses = std::move(keysResult_->presses);
  }
  const QString note = keysNote_;
  ForgetReaderKeys();
  ReadCapturedSwipe(swipe, note);
  if (swipe.presses) WipePresses(*swipe.presses);
}

void TypingWindow::ForgetReaderKeys() {
  if (readerKeys_) readerKeys_->Cancel();
  if (keysResult_) WipePresses(keysResult_->presses);
  keysResult_.reset();
  keysNote_.clear();
  fieldDone_ = false;
}

void TypingWindow::ReadCapturedSwipe(const session::CapturedSwipe& swipe, const QString& keysNote) {
  capture_->Drop();
  if (!layout_.layout) return;
  const SwipeComparison compared = compared_();
  const QString against = ComparedWording(compared);
  // The table the compared settings select: the one read for the boxes where they select it too.
  const std::optional<keytext::LanguageTable> table =
      TableChoice(compared.settings) == tableReadFor_
          ? table_.table
          : session::TypingTableOfUpdate(compared.settings).table;
  if (!table) {
    swipeResult_->setPlainText(NoSwipeTableWording(against));
    return;
  }
  reading_ = session::ReadSwipe(session::SwipeSettingsOf(compared.settings), *table,
                                *layout_.layout, swipe);
  swipeResult_->setHtml(SwipeResultHtml(*reading_, against, keysNote));
  ShowCardData();
  emit swipeRead();
}

void TypingWindow::ShowCardData() {
  if (reading_ && showCardData_->isChecked()) {
    cardData_->Show(CardDataText(*reading_));
  } else {
    cardData_->Clear();
  }
}

void TypingWindow::DropSwipe() {
  ForgetReaderKeys();
  capture_->Drop();
  reading_.reset();
  cardData_->Clear();
  swipeResult_->clear();
}

void TypingWindow::hideEvent(QHideEvent* event) {
  // Nothing of a swipe outlives the window: the card data is masked again for whoever opens it
  // next, and the capture and its reading are let go.
  if (!event->spontaneous()) {
    showCardData_->setChecked(false);
    DropSwipe();
  }
  QWidget::hideEvent(event);
}

}  // namespace app
