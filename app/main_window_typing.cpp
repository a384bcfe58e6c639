// The window "What the reader types" from the main window: opened from the background's menu and
// with its shortcut, and told of every edit of the boxes whose settings decide what a swipe types.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>

#include "app/classic_text_box.h"
#include "app/main_window.h"
#include "app/main_window_controls.h"
#include "app/typing_window.h"
#include "readersim/simulated_bus.h"
#include "session/keyboard_reports.h"
#include "session/setting_table.h"

namespace app {

namespace {

// The time between the simulated reader's keys, a keyboard endpoint's polling interval.
constexpr std::chrono::milliseconds kSimulatedKeyInterval{8};

// Tells `typing` of every change of `control`, whatever kind of control it is.
void FollowControl(QWidget* control, TypingWindow* typing) {
  if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
    QObject::connect(box, &QPlainTextEdit::textChanged, typing, &TypingWindow::SettingsChanged);
  } else if (auto* line = qobject_cast<QLineEdit*>(control)) {
    QObject::connect(line, &QLineEdit::textChanged, typing, &TypingWindow::SettingsChanged);
  } else if (auto* list = qobject_cast<QComboBox*>(control)) {
    QObject::connect(list, &QComboBox::currentIndexChanged, typing, &TypingWindow::SettingsChanged);
  } else if (auto* option = qobject_cast<QAbstractButton*>(control)) {
    QObject::connect(option, &QAbstractButton::toggled, typing, &TypingWindow::SettingsChanged);
  }
}

}  // namespace

void MainWindow::WireTypingWindowAccess() {
  typing_ = new TypingWindow(
      this, [this] { return CurrentSettings(); },
      services_.clock ? services_.clock : [] { return std::chrono::steady_clock::now(); });
  if (services_.simulatedReader) {
    // The simulated reader types the test card with the settings it holds.
    typing_->SetSimulatedSwipe([this]() -> std::optional<std::vector<typing::TimedPress>> {
      const std::optional<readersim::SimulatedSwipe> typed = readersim::SwipeSimulatedReader(
          *services_.simulatedReader->bus,
          session_->ReaderPath().empty() ? readersim::kSimulatedReaderPath : session_->ReaderPath(),
          readersim::TestCard());
      if (!typed) return std::nullopt;
      std::vector<typing::TimedPress> presses;
      typing::KeyTime time{};
      for (const typing::KeyPress& press : session::PressesOfReports(typed->reports)) {
        presses.push_back({press, time});
        time += kSimulatedKeyInterval;
      }
      return presses;
    });
  }
  // Every setting a swipe depends on: all but the encryption's, which the reader is not sent.
  for (const session::SettingEntry& entry : session::SettingTable()) {
    if (entry.kind == session::SettingKind::EncryptEnabled ||
        entry.kind == session::SettingKind::EncryptionKey) {
      continue;
    }
    const QString name =
        QString::fromUtf8(entry.control.data(), static_cast<qsizetype>(entry.control.size()));
    if (QWidget* control = findChild<QWidget*>(name)) {
      FollowControl(control, typing_);
      continue;
    }
    // An option array: its elements.
    for (int index = 0;; ++index) {
      QWidget* element =
          findChild<QWidget*>(QString::fromStdString(ArrayElementName(name.toStdString(), index)));
      if (!element) break;
      FollowControl(element, typing_);
    }
  }
  // The key code file the "Others" table is read from.
  FollowControl(findChild<QLineEdit*>("txtKeyFile"), typing_);

  auto* open = new QAction(QStringLiteral("What the reader types..."), this);
  open->setObjectName("actTypingWindow");
  open->setShortcut(QKeySequence(QString::fromLatin1(kTypingWindowShortcut)));
  open->setShortcutContext(Qt::WindowShortcut);
  connect(open, &QAction::triggered, this, [this] { OpenTypingWindow(); });
  addAction(open);
  coveringPanel_->addAction(open);
}

QRect MainWindow::ButtonRowOnScreen() const {
  QRect buttons;
  for (const QPushButton* button :
       {refreshButton_, loadButton_, saveButton_, updateButton_, asciiTableButton_, exitButton_}) {
    buttons |= QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
  }
  return buttons;
}

void MainWindow::OpenTypingWindow() {
  typing_->Open(ButtonRowOnScreen());
}

}  // namespace app
