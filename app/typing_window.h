#pragma once

// The window "What the reader types": what a card swiped with the settings of the main window's
// boxes types on this computer, with no reader needed and nothing sent. It shows the host's
// keyboard layout (the one detected, or another chosen from the list), the table the frame
// "Language" selects (the key code file read as "Update" reads it), a sample card to swipe (its
// track data editable, any track unreadable), the preview of the swipe part by part, following
// every edit of the main window's boxes, and the characters the table mistypes under the layout.
// The rules are the session's (session/swipe_preview.h, session/update_typing_table.h); the
// window binds them and phrases what they give.
//
// Laid out as the reader tools window is: groups read top to bottom and left to right, Tab walks
// them in that order, and Escape closes it. The preview and the list of mistyped characters
// scroll inside their groups, so that the window fits a 1024x768 screen.

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "session/reader_settings.h"
#include "session/swipe_preview.h"
#include "session/swipe_reading.h"
#include "session/update_typing_table.h"
#include "typing/host_layout.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QTreeWidget;
class QHideEvent;

namespace app {

class SwipeCaptureField;
class CardDataView;

inline constexpr const char* kTypingWindowTitle = "What the reader types";
inline constexpr const char* kTypingWindowName = "TypingWindow";
// The keys that open it from the main window.
inline constexpr const char* kTypingWindowShortcut = "Ctrl+T";

class TypingWindow : public QWidget {
  Q_OBJECT

 public:
  // `settings` gives what the main window's boxes hold, as "Update" would send it.
  // `clock` times the keys of a swipe test.
  TypingWindow(QWidget* owner, std::function<session::ReaderSettings()> settings,
               std::function<std::chrono::steady_clock::time_point()> clock);
  ~TypingWindow() override;

  // Shows the window, raises it and gives it the keyboard focus. When it was closed it detects the
  // host's layout again, reads the key code file again and opens clear of `keepInView` (the
  // owner's buttons, in screen coordinates), as the reader tools window does.
  void Open(const QRect& keepInView);

  // The main window's boxes changed: the preview follows while the window is shown (a changed
  // language or key code file reads the table again).
  void SettingsChanged();

  // The size that shows every group without scrolling.
  QSize sizeHint() const override;

  // What the preview shows; none while there is no layout or no table to type with.
  const std::optional<session::SwipePreview>& Preview() const { return preview_; }
  // The layout the window types on; null while none could be opened.
  typing::HostLayout* Layout() const { return layout_.layout.get(); }

  // With the simulated reader, "Swipe a card" makes it type the test card: `swipe` gives the
  // key presses its keyboard reported, or nullopt when there is no simulated reader to swipe.
  using SimulatedSwipe = std::function<std::optional<std::vector<typing::TimedPress>>()>;
  void SetSimulatedSwipe(SimulatedSwipe swipe) { simulatedSwipe_ = std::move(swipe); }
  // The latest swipe test's reading; none before one, and once the window closed.
  const std::optional<session::SwipeReading>& Reading() const { return reading_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QGroupBox* ArrangeLayoutGroup(std::vector<QWidget*>& focusOrder);
  QGroupBox* ArrangeTableGroup();
  QGroupBox* ArrangeSampleCard(std::vector<QWidget*>& focusOrder);
  QGroupBox* ArrangeMistyped(std::vector<QWidget*>& focusOrder);
  QGroupBox* ArrangePreview(std::vector<QWidget*>& focusOrder);
  QGroupBox* ArrangeSwipe(std::vector<QWidget*>& focusOrder);

  // The swipe test (typing_window_swipe.cpp): started by "Swipe a card", read once the capture
  // field has caught a swipe, shown masked; dropped when the window closes.
  void StartSwipe();
  void ReadCapturedSwipe(const session::CapturedSwipe& swipe);
  void ShowCardData();
  void DropSwipe();

  // The layout list: the detected layout first, then every layout and variant the host has.
  void FillLayoutList();
  void DetectLayout();
  void ChooseLayout(int index);
  // The layout opened (or why not), its check and the preview on it.
  void ShowLayout();
  // Reads the table the settings select when it is not the one read last (or `again`).
  void ReadTable(const session::ReaderSettings& settings, bool again);
  void ShowTable();
  void ShowCheck();
  void ShowPreview(const session::ReaderSettings& settings);
  // The sample card as the boxes give it, or nullopt (and the problem shown) when a track holds
  // a character the reader's code page has no byte for.
  std::optional<session::SampleCard> SampleCard(QString& problem) const;
  void ShowTestCard();

  std::function<session::ReaderSettings()> settings_;
  typing::OpenedLayout layout_;
  // The language and key code file the table was read for.
  std::optional<std::pair<int, std::string>> tableReadFor_;
  session::UpdateTypingTable table_;
  std::optional<session::SwipePreview> preview_;
  bool listFilled_ = false;
  std::function<std::chrono::steady_clock::time_point()> clock_;
  SimulatedSwipe simulatedSwipe_;
  std::optional<session::SwipeReading> reading_;

  QComboBox* layoutList_ = nullptr;
  QLabel* layoutProblem_ = nullptr;
  QLabel* tableText_ = nullptr;
  QLabel* tableProblem_ = nullptr;
  std::array<QLineEdit*, session::kTrackCount> trackData_{};
  std::array<QCheckBox*, session::kTrackCount> unreadable_{};
  QPushButton* testCard_ = nullptr;
  QLabel* cardProblem_ = nullptr;
  QLabel* mistypedSummary_ = nullptr;
  QTreeWidget* mistyped_ = nullptr;
  QTextBrowser* previewView_ = nullptr;
  QPushButton* swipeButton_ = nullptr;
  SwipeCaptureField* capture_ = nullptr;
  QTextBrowser* swipeResult_ = nullptr;
  QCheckBox* showCardData_ = nullptr;
  CardDataView* cardData_ = nullptr;
};

}  // namespace app
