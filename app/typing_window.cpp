/*
 * Shows how a swipe of a sample card comes out when the reader's key table meets a keyboard layout
 * of the host. It holds the chosen layout, the table read for the current settings and the card
 * typed into the fields. A new layout or table rebuilds the list of mistyped characters, and while
 * the window is visible a change to any of the three rebuilds the preview as well. Settings are
 * fetched through a callback at each refresh instead of being kept. Refreshes of the preview are
 * skipped while the window is hidden, and Open makes up for them once it is shown.
 */
#include "app/typing_window.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/code_page_text.h"
#include "app/typing_preview_html.h"
#include "app/typing_wording.h"
#include "app/window_placement.h"
#include "session/swipe_model.h"

namespace app {

namespace {

// Room for the longest track a card carries (track 3: 107 characters) and a little more.
constexpr int kTrackDataLimit = 120;
// The width the preview's table reads well in.
constexpr int kNaturalWidth = 920;
// An upper limit for the suggested height, not a target: shorter content keeps its own height.
constexpr int kNaturalHeight = 680;

QGroupBox* TypingGroup(const char* name, const QString& title, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(QString::fromLatin1(name));
  return group;
}

// A label that wraps and can be selected with the mouse, shown only while it has something to say.
QLabel* MessageLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setTextFormat(Qt::PlainText);
  label->hide();
  return label;
}

// Every caller passes an empty text when the problem is gone, which hides the label and gives its
// room back to the group.
void ShowMessage(QLabel* label, const QString& text) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
}

}  // namespace

TypingWindow::TypingWindow(QWidget* owner, std::function<session::ReaderSettings()> settings,
                           std::function<SwipeComparison()> compared,
                           std::function<std::chrono::steady_clock::time_point()> clock)
    : QWidget(owner, Qt::Tool),
      settings_(std::move(settings)),
      compared_(std::move(compared)),
      clock_(std::move(clock)) {
  setObjectName(QString::fromLatin1(kTypingWindowName));
  setWindowTitle(QString::fromLatin1(kTypingWindowTitle));

  // Each arranging method appends its own focusable widgets, so the order of these calls is also
  // the tab order. The table group has no entry because it only shows text.
  std::vector<QWidget*> focusOrder;
  QGroupBox* layoutGroup = ArrangeLayoutGroup(focusOrder);
  QGroupBox* tableGroup = ArrangeTableGroup();
  QGroupBox* cardGroup = ArrangeSampleCard(focusOrder);
  QGroupBox* mistypedGroup = ArrangeMistyped(focusOrder);
  QGroupBox* previewGroup = ArrangePreview(focusOrder);
  QGroupBox* swipeGroup = ArrangeSwipe(focusOrder);

  auto* grid = new QGridLayout(this);
  grid->addWidget(layoutGroup, 0, 0);
  grid->addWidget(tableGroup, 0, 1);
  grid->addWidget(cardGroup, 1, 0);
  grid->addWidget(mistypedGroup, 1, 1);
  grid->addWidget(previewGroup, 2, 0, 1, 2);
  grid->addWidget(swipeGroup, 3, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);
  grid->setRowStretch(3, 1);

  // Links neighbours pairwise: for A, B, C it sets A before B, then B before C. Starting at 1
  // keeps i - 1 in range and skips the loop for an empty list.
  for (std::size_t i = 1; i < focusOrder.size(); ++i) {
    QWidget::setTabOrder(focusOrder[i - 1], focusOrder[i]);
  }
  // Needs the fields, so it follows the arranging. The refresh it ends with returns at once
  // because the window is not visible yet, so the settings callback is not called during
  // construction.
  ShowTestCard();
  resize(sizeHint());
}

TypingWindow::~TypingWindow() = default;

QGroupBox* TypingWindow::ArrangeLayoutGroup(std::vector<QWidget*>& focusOrder) {
  QGroupBox* group =
      TypingGroup("grpHostLayout", QStringLiteral("Keyboard layout of this computer"), this);
  auto* layout = new QVBoxLayout(group);
  auto* label = new QLabel(QStringLiteral("&Layout:"), group);
  label->setObjectName("lblHostLayout");
  layoutList_ = new QComboBox(group);
  layoutList_->setObjectName("cboHostLayout");
  layoutList_->setAccessibleName(QStringLiteral("Keyboard layout"));
  layoutList_->setToolTip(
      QStringLiteral("The layout the host types the reader's keys with: the one detected, or "
                     "another to try."));
  // The width follows the minimum length set below and not the longest entry, so a long layout
  // name cannot widen the window.
  layoutList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  layoutList_->setMinimumContentsLength(24);
  layoutList_->setMaxVisibleItems(20);
  label->setBuddy(layoutList_);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(layoutList_, 1);
  layout->addLayout(row);
  layoutProblem_ = MessageLabel("lblLayoutProblem", group);
  layout->addWidget(layoutProblem_);
  layout->addStretch();
  // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
  // DetectLayout can select entry 0 without ending up here again. It also fires when the current
  // entry is picked once more, which lets the user repeat the detection.
  connect(layoutList_, &QComboBox::activated, this, &TypingWindow::ChooseLayout);
  focusOrder.push_back(layoutList_);
  return group;
}

QGroupBox* TypingWindow::ArrangeTableGroup() {
  QGroupBox* group =
      TypingGroup("grpTypingTable", QStringLiteral("Table (frame \"Language\")"), this);
  auto* layout = new QVBoxLayout(group);
  tableText_ = new QLabel(group);
  tableText_->setObjectName("lblTypingTable");
  tableText_->setWordWrap(true);
  tableText_->setTextFormat(Qt::PlainText);
  tableText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(tableText_);
  tableProblem_ = MessageLabel("lblTableProblem", group);
  layout->addWidget(tableProblem_);
  layout->addStretch();
  return group;
}

QGroupBox* TypingWindow::ArrangeSampleCard(std::vector<QWidget*>& focusOrder) {
  QGroupBox* group = TypingGroup("grpSampleCard", QStringLiteral("Sample card"), this);
  auto* grid = new QGridLayout(group);
  for (int track = 0; track < session::kTrackCount; ++track) {
    // Tracks are indexed from 0 but named from 1: index 0 gives txtSampleTrack1 and the caption
    // "Track &1:", whose mnemonic is the digit.
    const int number = track + 1;
    auto* label = new QLabel(QStringLiteral("Track &%1:").arg(number), group);
    label->setObjectName(QStringLiteral("lblSampleTrack%1").arg(number));
    auto* data = new QLineEdit(group);
    data->setObjectName(QStringLiteral("txtSampleTrack%1").arg(number));
    data->setAccessibleName(QStringLiteral("Track %1 data").arg(number));
    data->setToolTip(QStringLiteral("Track %1's data, without its sentinels; empty for a card "
                                    "without track %1.")
                         .arg(number));
    data->setPlaceholderText(QStringLiteral("not on the card"));
    data->setMaxLength(kTrackDataLimit);
    label->setBuddy(data);
    auto* unreadable = new QCheckBox(QStringLiteral("Unreadable"), group);
    unreadable->setObjectName(QStringLiteral("chkUnreadable%1").arg(number));
    unreadable->setAccessibleName(QStringLiteral("Track %1 unreadable").arg(number));
    unreadable->setToolTip(
        QStringLiteral("The reader could not read track %1: it types the track's error message.")
            .arg(number));
    grid->addWidget(label, track, 0);
    grid->addWidget(data, track, 1);
    grid->addWidget(unreadable, track, 2);
    trackData_[track] = data;
    unreadable_[track] = unreadable;
    focusOrder.push_back(data);
    focusOrder.push_back(unreadable);
    // textChanged also fires for text set by code, which is why ShowTestCard blocks the signals
    // while it fills the fields.
    connect(data, &QLineEdit::textChanged, this, &TypingWindow::SettingsChanged);
    connect(unreadable, &QCheckBox::toggled, this, &TypingWindow::SettingsChanged);
  }
  testCard_ = new QPushButton(QStringLiteral("&Test card"), group);
  testCard_->setObjectName("cmdTestCard");
  testCard_->setAccessibleName(QStringLiteral("Test card"));
  testCard_->setToolTip(
      QStringLiteral("Put the test card back: track 1 "
                     "B4111111111111111^TEST/CARD^2912101, track 2 "
                     "4111111111111111=2912101, no track 3."));
  testCard_->setAutoDefault(false);
  connect(testCard_, &QPushButton::clicked, this, &TypingWindow::ShowTestCard);
  grid->addWidget(testCard_, session::kTrackCount, 1, 1, 2, Qt::AlignLeft);
  cardProblem_ = MessageLabel("lblCardProblem", group);
  grid->addWidget(cardProblem_, session::kTrackCount + 1, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  // Below the tracks come the button, the problem text and this empty row, which takes the spare
  // height so that the fields stay together at the top.
  grid->setRowStretch(session::kTrackCount + 2, 1);
  focusOrder.push_back(testCard_);
  return group;
}

QGroupBox* TypingWindow::ArrangeMistyped(std::vector<QWidget*>& focusOrder) {
  QGroupBox* group =
      TypingGroup("grpMistyped", QStringLiteral("Characters the table mistypes"), this);
  auto* layout = new QVBoxLayout(group);
  mistypedSummary_ = new QLabel(group);
  mistypedSummary_->setObjectName("lblMistypedSummary");
  mistypedSummary_->setWordWrap(true);
  mistypedSummary_->setTextFormat(Qt::PlainText);
  layout->addWidget(mistypedSummary_);
  mistyped_ = new QTreeWidget(group);
  mistyped_->setObjectName("lstMistyped");
  mistyped_->setAccessibleName(QStringLiteral("Characters the table mistypes"));
  mistyped_->setRootIsDecorated(false);
  mistyped_->setUniformRowHeights(true);
  mistyped_->setAlternatingRowColors(true);
  mistyped_->setHeaderLabels({QStringLiteral("Character"), QStringLiteral("The reader sends"),
                              QStringLiteral("The host types")});
  mistyped_->header()->setStretchLastSection(true);
  // The first two columns as wide as their captions and entries, so neither is cut.
  mistyped_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  mistyped_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  mistyped_->setMinimumHeight(5 * mistyped_->fontMetrics().lineSpacing());
  layout->addWidget(mistyped_, 1);
  focusOrder.push_back(mistyped_);
  return group;
}

QGroupBox* TypingWindow::ArrangePreview(std::vector<QWidget*>& focusOrder) {
  QGroupBox* group =
      TypingGroup("grpPreview", QStringLiteral("What a swipe of the sample card types"), this);
  auto* layout = new QVBoxLayout(group);
  previewView_ = new QTextBrowser(group);
  previewView_->setObjectName("txtPreview");
  previewView_->setAccessibleName(QStringLiteral("Preview"));
  previewView_->setAccessibleDescription(
      QStringLiteral("Each part of the swipe, the bytes the reader sends for it and what the "
                     "host types; the characters that come out wrong are marked and named."));
  // A followed link would replace the preview with another document.
  previewView_->setOpenLinks(false);
  // Tab leaves the preview; it does not move between its cells.
  previewView_->setTabChangesFocus(true);
  previewView_->setMinimumHeight(8 * previewView_->fontMetrics().lineSpacing());
  layout->addWidget(previewView_);
  focusOrder.push_back(previewView_);
  return group;
}

QSize TypingWindow::sizeHint() const {
  // Wide enough for the preview's four columns; no taller than a 1024x768 screen leaves room
  // for: the preview and the swipe result scroll inside their groups.
  const QSize content = QWidget::sizeHint();
  // With 920 and 680 as the natural size, content of 700x900 gives 920x680. If the minimum height
  // were 720, that would win over the limit and the result would be 920x720.
  return {std::max(content.width(), kNaturalWidth),
          std::max(std::min(content.height(), kNaturalHeight), minimumSizeHint().height())};
}

void TypingWindow::Open(const QRect& keepInView) {
  // Only a window opened from hidden is filled and placed; one already on screen stays where the
  // user moved it and is merely raised and refreshed.
  if (!isVisible()) {
    FillLayoutList();
    // Index 0 stands for the detected layout, and a freshly filled list starts there, so detection
    // is repeated at each opening. A layout the user picked by name is kept.
    if (layoutList_->currentIndex() <= 0) DetectLayout();
    // Forced, because the contents of a key code file may have changed while its name stayed the
    // same. The refresh at the end of this method then finds the same choice and does not read
    // again.
    ReadTable(settings_(), true);
    const QWidget* owner = parentWidget();
    if (const QScreen* screen = owner ? owner->screen() : this->screen()) {
      const QRect ownerFrame = owner ? owner->frameGeometry() : QRect();
      // This window may have no frame of its own before it is shown, so the owner's serves as the
      // measure: a frame of 816x639 around a content of 800x600 gives margins of 16x39.
      const QSize margins = owner ? ownerFrame.size() - owner->size() : QSize();
      const QRect frame = PlaceToolWindow(ownerFrame, keepInView, sizeHint() + margins,
                                          minimumSizeHint() + margins, screen->availableGeometry());
      // Placement works with the outer frame, while resize takes the size without it; move takes
      // the frame's corner, so that needs no correction.
      resize(frame.size() - margins);
      move(frame.topLeft());
    }
    layoutList_->setFocus();
  }
  show();
  raise();
  activateWindow();
  // Has to follow show, since it does nothing while the window is hidden.
  SettingsChanged();
}

void TypingWindow::FillLayoutList() {
  // Filled once only, so that a later opening keeps the entry the user selected.
  if (listFilled_) return;
  listFilled_ = true;
  std::vector<std::string> names = typing::HostLayoutNames();
  std::sort(names.begin(), names.end());
  // unique removes only neighbouring duplicates, hence the sort before it: us, de, us becomes de,
  // us, us and then de, us.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  layoutList_->clear();
  // Entry 0 is the detected layout; its text is set when it is detected.
  layoutList_->addItem(QString());
  for (const std::string& name : names) {
    layoutList_->addItem(QString::fromStdString(name), QString::fromStdString(name));
  }
}

void TypingWindow::DetectLayout() {
  layout_ = typing::DetectHostLayout();
  layoutList_->setItemText(0, DetectedLayoutWording(layout_));
  layoutList_->setCurrentIndex(0);
  ShowLayout();
}

void TypingWindow::ChooseLayout(int index) {
  if (index <= 0) {
    DetectLayout();
    return;
  }
  // The name is taken from the item's data, which FillLayoutList stores beside the visible text
  // for every entry but the first.
  layout_ = typing::OpenHostLayout(layoutList_->itemData(index).toString().toStdString());
  ShowLayout();
}

// Run after every change of layout_. Without a usable layout the problem is shown, and the check
// and preview replace their old results with a notice.
void TypingWindow::ShowLayout() {
  ShowMessage(layoutProblem_, layout_.layout ? QString() : LayoutProblemWording(layout_));
  ShowCheck();
  // While Open is still preparing the hidden window, the preview is left to its final refresh, so
  // it is built once and not twice.
  if (isVisible()) ShowPreview(settings_());
}

// Gives the key by which ReadTable notices a changed table. The file name counts only for the
// language that uses it: with any other language, a.txt and b.txt both yield an empty name, so
// editing the name causes no new reading.
std::pair<int, std::string> TypingWindow::TableChoice(const session::ReaderSettings& settings) {
  return {settings.language,
          settings.language == session::kLanguageOthers ? settings.keyCodeFile : std::string()};
}

void TypingWindow::ReadTable(const session::ReaderSettings& settings, bool again) {
  const std::pair<int, std::string> readFor = TableChoice(settings);
  // tableReadFor_ is empty until the first reading, and an empty optional equals no value, so the
  // first call always reads.
  if (!again && tableReadFor_ == readFor) return;
  tableReadFor_ = readFor;
  table_ = session::TypingTableOfUpdate(settings);
  ShowTable();
  ShowCheck();
}

void TypingWindow::ShowTable() {
  const QString path = QString::fromStdString(tableReadFor_ ? tableReadFor_->second : "");
  tableText_->setText(UpdateSendsWording(table_.source, path));
  // A key code file can have something to report even when a table was obtained, so the wording is
  // told which of the two cases it is.
  ShowMessage(tableProblem_, table_.keyCodeFile ? KeyCodeFileProblemWording(
                                                      *table_.keyCodeFile, table_.table.has_value())
                                                : QString());
}

void TypingWindow::ShowCheck() {
  // Cleared before the test below, so that no rows of an earlier table or layout remain beside the
  // notice that there is nothing to check.
  mistyped_->clear();
  if (!table_.table || !layout_.layout) {
    mistypedSummary_->setText(NothingToCheckWording());
    return;
  }
  const std::vector<std::uint8_t> checked = typing::CheckedCodes(*table_.table);
  const std::vector<typing::TypedByte> wrong = typing::CheckTable(*table_.table, *layout_.layout);
  mistypedSummary_->setText(
      CheckWording(QString::fromStdString(layout_.layout->Name()), wrong.size(), checked.size()));
  for (const typing::TypedByte& byte : wrong) {
    // Constructing the row with the tree as parent both adds it and hands over ownership; the
    // clear above deletes it again.
    auto* row = new QTreeWidgetItem(mistyped_);
    row->setText(0, CharacterWording(byte.keys.code));
    row->setText(1, KeysWording(byte.keys));
    row->setText(2, WrongWording(byte));
  }
  for (int column = 0; column < 2; ++column) mistyped_->resizeColumnToContents(column);
}

void TypingWindow::SettingsChanged() {
  if (!isVisible()) return;
  // Fetched once, so that the table and the preview work from the same values.
  const session::ReaderSettings settings = settings_();
  ReadTable(settings, false);
  ShowPreview(settings);
}

// Returns nothing when a field holds text that cannot be converted, with the reason in problem. It
// stops at the first such track, so only that one is named; on success problem is left untouched.
std::optional<session::SampleCard> TypingWindow::SampleCard(QString& problem) const {
  session::SampleCard card;
  for (int track = 0; track < session::kTrackCount; ++track) {
    const QString text = trackData_[track]->text();
    // Copied before the empty field is skipped, so a track without data can still be marked
    // unreadable.
    card.unreadable[track] = unreadable_[track]->isChecked();
    // The track stays unset, which is different from a track holding an empty string: ShowTestCard
    // tests for the same distinction.
    if (text.isEmpty()) continue;
    const std::optional<std::string> bytes = ToCodePage(text);
    if (!bytes) {
      problem = UncarriedTrackWording(track + 1);
      return std::nullopt;
    }
    card.tracks[track] = *bytes;
  }
  return card;
}

void TypingWindow::ShowTestCard() {
  const session::SampleCard card = session::TestCard();
  for (int track = 0; track < session::kTrackCount; ++track) {
    // Without the blockers, each changed field would refresh the preview with a half-replaced
    // card. They end with each pass of the loop, and a single refresh follows when all tracks are
    // in place.
    const QSignalBlocker blockData(trackData_[track]);
    const QSignalBlocker blockCheck(unreadable_[track]);
    trackData_[track]->setText(card.tracks[track] ? ToQString(*card.tracks[track]) : QString());
    // setText leaves the cursor at the end, which would scroll a long track so that its beginning
    // is out of sight.
    trackData_[track]->setCursorPosition(0);
    unreadable_[track]->setChecked(card.unreadable[track]);
  }
  SettingsChanged();
}

void TypingWindow::ShowPreview(const session::ReaderSettings& settings) {
  // Dropped first, so that none of the early returns leaves a preview that no longer matches the
  // inputs.
  preview_.reset();
  QString problem;
  const std::optional<session::SampleCard> card = SampleCard(problem);
  ShowMessage(cardProblem_, problem);
  // Card, layout and table are tested in this order and only the first one lacking is reported.
  // Past the three tests all of them hold a value, which the dereferences below depend on.
  if (!card) {
    previewView_->setPlainText(NoPreviewCardWording());
    return;
  }
  if (!layout_.layout) {
    previewView_->setPlainText(NoPreviewLayoutWording());
    return;
  }
  if (!table_.table) {
    previewView_->setPlainText(NoPreviewTableWording());
    return;
  }
  preview_ = session::PreviewSwipe(session::SwipeParts(session::SwipeSettingsOf(settings), *card),
                                   *table_.table, *layout_.layout);
  previewView_->setHtml(PreviewHtml(*preview_));
}

void TypingWindow::keyPressEvent(QKeyEvent* event) {
  // Key presses the focused control does not use arrive here. The modifiers must be exactly none,
  // so Shift+Escape goes on to the base class and leaves the window open.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace app
