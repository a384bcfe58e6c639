// "Swipe a card" in the window "What the reader types": a swipe caught in the field "Swipe
// capture" (or typed by the simulated reader), read part by part against the settings of the
// main window's boxes by the session (session/swipe_reading.h), shown masked in "Swipe result".
// The card data in the clear is painted only while "Show card data" is checked, by a view that
// gives it to no accessibility tool; the capture and the reading are dropped when the window
// closes.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>

#include "app/swipe_capture_field.h"
#include "app/swipe_result_html.h"
#include "app/typing_window.h"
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
  connect(capture_, &SwipeCaptureField::captured, this, [this] {
    session::CapturedSwipe swipe;
    swipe.characters = capture_->Characters();
    ReadCapturedSwipe(swipe);
  });
  connect(showCardData_, &QCheckBox::toggled, this, &TypingWindow::ShowCardData);
  focusOrder.push_back(swipeButton_);
  focusOrder.push_back(capture_);
  focusOrder.push_back(showCardData_);
  focusOrder.push_back(swipeResult_);
  return group;
}

void TypingWindow::StartSwipe() {
  DropSwipe();
  if (!layout_.layout || !table_.table) {
    swipeResult_->setPlainText(
        QStringLiteral("No swipe test: there is no layout or no table to "
                       "compare with (see above)."));
    return;
  }
  if (!simulatedSwipe_) {
    capture_->Start();
    swipeResult_->setPlainText(
        QStringLiteral("Swipe the card through the reader now: what it "
                       "types goes into the capture field."));
    return;
  }
  std::optional<std::vector<typing::TimedPress>> presses = simulatedSwipe_();
  if (!presses || presses->empty()) {
    swipeResult_->setPlainText(
        QStringLiteral("The simulated reader typed nothing: it types only what its keyboard "
                       "layout table gives a key. Send it the settings with \"Update\" first."));
    return;
  }
  session::CapturedSwipe swipe;
  swipe.characters = typing::TypeCapture(*presses, *layout_.layout);
  swipe.presses = std::move(presses);
  ReadCapturedSwipe(swipe);
}

void TypingWindow::ReadCapturedSwipe(const session::CapturedSwipe& swipe) {
  capture_->Drop();
  if (!layout_.layout || !table_.table) return;
  reading_ = session::ReadSwipe(session::SwipeSettingsOf(settings_()), *table_.table,
                                *layout_.layout, swipe);
  swipeResult_->setHtml(SwipeResultHtml(*reading_));
  ShowCardData();
}

void TypingWindow::ShowCardData() {
  if (reading_ && showCardData_->isChecked()) {
    cardData_->Show(CardDataText(*reading_));
  } else {
    cardData_->Clear();
  }
}

void TypingWindow::DropSwipe() {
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
