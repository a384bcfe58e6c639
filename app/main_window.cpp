#include "app/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHelpEvent>
#include <QIcon>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>

#include "app/accessibility.h"
#include "app/app_settings.h"
#include "app/code_page_text.h"
#include "app/delay_with_events.h"
#include "app/main_window_controls.h"
#include "app/main_window_layout.h"
#include "app/outcome_wording.h"
#include "app/platform.h"
#include "app/programmed_data_window.h"
#include "app/reader_tools_window.h"
#include "app/typing_window.h"
#include "build_config.h"

namespace app {

namespace {

constexpr int kClientWidth = 802;
constexpr int kClientHeight = 450;
constexpr int kConnectDelayMs = 100;
constexpr const char* kDeliveredKeyCodeFile = "germany.key";

// Lets the covering panel's tooltip show only where no control lies (a frame's empty inside
// counts as background).
class BackgroundToolTip : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* panel = static_cast<QWidget*>(watched);
    const QWidget* under = panel->childAt(static_cast<QHelpEvent*>(event)->pos());
    if (!under || qobject_cast<const QGroupBox*>(under)) return false;
    QToolTip::hideText();
    event->ignore();
    return true;
  }
};

}  // namespace

QString VersionSuffix(int major, int minor, int revision) {
  return QStringLiteral(" V%1.%2R%3").arg(major).arg(minor).arg(revision);
}

MainWindow::MainWindow(MainWindowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  if (!services_.delay) services_.delay = [](double ms) { DelayWithEvents(ms); };
  if (!services_.endProgram) {
    services_.endProgram = [] {
      QApplication::closeAllWindows();
      QCoreApplication::quit();
    };
  }
  session::SessionHooks hooks;
  hooks.delay = services_.delay;
  // The search takes a second for each interface: the information line says how far it is.
  hooks.searchProgress = [this](int examined, int total) {
    SetInfo(QString::fromStdString(SearchProgressInfo(examined, total)));
  };
  // The window repaints between the key code file's lines; operator input waits, as the busy
  // guard is on.
  hooks.pumpEvents = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  // The wait for a reader another command holds keeps the window painted, as the search's does.
  hooks.readerWait.pause = [delay = services_.delay](std::chrono::milliseconds step) {
    delay(static_cast<double>(step.count()));
  };
  hooks.keyCodeFileProblem = [this](const session::KeyCodeFileReport& report) {
    ReportKeyCodeFileProblem(report);
  };
  session_ = std::make_unique<session::ReaderSession>(services_.host, std::move(hooks),
                                                      buildconfig::READER_VENDOR_ID,
                                                      buildconfig::READER_PRODUCT_ID);

  setObjectName("Form1_Selvor");
  // Fixed single border: no maximise button, not resizable.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);
  // The windows it owns take it over.
  setWindowIcon(ProgramWindowIcon());
  tools_ = new ReaderToolsWindow(this);
  controls_ = BuildMainWindowControls(*this, *tools_);
  // Boxes belong to this window unless a tools command runs.
  services_.dialogs->SetOwner(this);

  ControlLookup lookup;
  for (QWidget* control : controls_) lookup.Add(control);
  tools_->Arrange(lookup);
  cardOutput_ = new CardOutputPanel(lookup, this);
  language_ = std::make_unique<LanguagePanel>(lookup);
  decode_ = std::make_unique<DecodePanel>(lookup);
  encryption_ = std::make_unique<EncryptionPanel>(lookup);
  keys_ = new KeyProgrammingPanel(lookup, this);
  display_ = std::make_unique<DisplayPanel>(lookup);
  readBack_ = std::make_unique<ReadBackPanel>(lookup);
  coveringPanel_ = lookup.Get<QWidget>("Picture1");
  infoAnnouncer_ = new LiveRegion(cardOutput_->Info());
  refreshButton_ = lookup.Get<QPushButton>("Command14");
  loadButton_ = lookup.Get<QPushButton>("Command12");
  saveButton_ = lookup.Get<QPushButton>("Command11");
  updateButton_ = lookup.Get<QPushButton>("Command_card");
  asciiTableButton_ = lookup.Get<QPushButton>("Command16");
  exitButton_ = lookup.Get<QPushButton>("Command13");

  connectTimer_ = new QTimer(this);
  connectTimer_->setObjectName("Timer1");
  connectTimer_->setInterval(kConnectDelayMs);
  connectTimer_->setSingleShot(true);

  RunStartUp();
  StartDeviceWatch();
  if (!services_.startupNotice.isEmpty()) SetInfo(services_.startupNotice);
  WireHandlers();
  WireReaderToolsAccess();
  WireTypingWindowAccess();
  WireSimulatedReaderPlug();

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

MainWindow::~MainWindow() = default;

void MainWindow::SetInfo(const QString& text) {
  cardOutput_->Info()->SetText(ToCodePage(text).value_or(std::string()));
  // A message longer than the line can be read whole where the line cuts it short.
  cardOutput_->Info()->setToolTip(text);
  infoAnnouncer_->Announce(text);
  if (toolsCommandRunning_) tools_->ShowStatus(text);
}

session::ReaderSettings MainWindow::CurrentSettings() const {
  session::ReaderSettings settings = session::StartupSettings();
  cardOutput_->Read(settings);
  decode_->Read(settings);
  language_->Read(settings);
  encryption_->Read(settings);
  return settings;
}

void MainWindow::RunStartUp() {
  setWindowTitle(QString::fromLatin1(kDesignCaption) +
                 VersionSuffix(buildconfig::VERSION_MAJOR, buildconfig::VERSION_MINOR,
                               buildconfig::VERSION_REVISION));
  // The remembered key code file, or the one delivered with the program.
  const AppSettings settings(services_.settings);
  language_->SetKeyCodeFile(settings.KeyCodeFile().value_or(
      QDir::toNativeSeparators(services_.dataFolder) + QDir::separator() + kDeliveredKeyCodeFile));
  decode_->FillLists();
  selectedKey_ = 0;
  // The display panel waits for a reader.
  for (const DisplayButtonEntry& entry : kDisplayButtons) {
    const DisplayButton button = entry.button;
    display_->ButtonOf(button)->setEnabled(false);
  }
  // The connect step runs once the window is on screen.
  connectTimer_->start();

  session::ReaderSettings startup = session::StartupSettings();
  // The installation's encryption key; a key the code page cannot carry leaves the box empty.
  startup.encryptionKey = ToCodePage(settings.DefaultEncryptionKey()).value_or(std::string());
  decode_->Show(startup);
  encryption_->Show(startup, false);
}

void MainWindow::WireHandlers() {
  connect(connectTimer_, &QTimer::timeout, this, &MainWindow::OnTimer1Tick);
  connect(refreshButton_, &QAbstractButton::clicked, this,
          [this] { RunExclusive([this] { ConnectReader(); }); });
  connect(exitButton_, &QAbstractButton::clicked, this, [this] {
    RunExclusive([this] {
      ended_ = true;
      session_->Release();
      services_.endProgram();
    });
  });
  for (int index : {0, 1}) {
    connect(encryption_->Option(index), &QAbstractButton::clicked, this, [this, index] {
      RunExclusive([this, index] { encryption_->SetEncryptEnabled(index); });
    });
    // Runs even while another handler is busy: it only mirrors the option, which has already
    // changed, into the two controls; refusing it would leave them out of step.
    connect(language_->Option(index), &QAbstractButton::clicked, this,
            [this, index] { SelectLanguage(index); });
  }
  connect(language_->SelectButton(), &QAbstractButton::clicked, this,
          [this] { RunExclusive([this] { SelectKeyCodeFile(); }); });
  connect(language_->DownloadButton(), &QAbstractButton::clicked, this,
          [this] { RunReaderCommand([this] { DownloadLanguage(); }); });
  connect(updateButton_, &QAbstractButton::clicked, this,
          [this] { RunReaderCommand([this] { UpdateReaderSettings(); }); });
  // Neither settings file handler talks to the reader, so both work before a reader was found.
  connect(saveButton_, &QAbstractButton::clicked, this,
          [this] { RunExclusive([this] { SaveSettings(); }); });
  connect(loadButton_, &QAbstractButton::clicked, this,
          [this] { RunExclusive([this] { LoadSettings(); }); });
  connect(asciiTableButton_, &QAbstractButton::clicked, this,
          [this] { RunExclusive([this] { OpenControlCodePicker(); }); });
  // From the keyboard: an edit box's context menu or kPickerShortcut, on that box.
  cardOutput_->OfferPicker(asciiTableButton_->text(),
                           QKeySequence(QString::fromLatin1(kPickerShortcut)));
  connect(cardOutput_, &CardOutputPanel::pickerRequested, this, [this](ClassicTextBox* box) {
    RunExclusive([this, box] { OpenControlCodePicker(box); });
  });
  // The button row's keys, the captions unchanged; a disabled button takes none.
  const std::pair<QPushButton*, const char*> keys[] = {{refreshButton_, kRefreshShortcut},
                                                       {loadButton_, kLoadShortcut},
                                                       {saveButton_, kSaveShortcut},
                                                       {updateButton_, kUpdateShortcut}};
  for (const auto& [button, key] : keys) {
    const QKeySequence sequence(QString::fromLatin1(key));
    button->setShortcut(sequence);
    button->setToolTip(
        QStringLiteral("%1 (%2)").arg(button->text(), sequence.toString(QKeySequence::NativeText)));
  }
  // The first click's release has already made the box the current one.
  for (int sendIndex : {8, 9}) {
    connect(cardOutput_->EditBox(sendIndex), &ClassicTextBox::mouseDoubleClicked, this,
            [this](Qt::MouseButton button) {
              if (button == Qt::LeftButton) RunExclusive([this] { OpenControlCodePicker(); });
            });
  }
  WireReaderToolsHandlers();
}

void MainWindow::WireReaderToolsAccess() {
  auto* open = new QAction(QStringLiteral("Keypad, display and encryption..."), this);
  open->setObjectName("actReaderTools");
  open->setShortcut(QKeySequence(QString::fromLatin1(kReaderToolsShortcut)));
  open->setShortcutContext(Qt::WindowShortcut);
  connect(open, &QAction::triggered, this, [this] { OpenReaderTools(); });
  addAction(open);
  // Right-clicking the window's background offers the tools; the edit boxes keep their own menus.
  coveringPanel_->setContextMenuPolicy(Qt::ActionsContextMenu);
  coveringPanel_->addAction(open);
  // The menu offers the window "What the reader types" too (main_window_typing.cpp).
  coveringPanel_->setToolTip(
      QStringLiteral("Right-click here, or press %1 for the keypad, display and encryption tools "
                     "and %2 for \"%3\".")
          .arg(QString::fromLatin1(kReaderToolsShortcut),
               QString::fromLatin1(kTypingWindowShortcut),
               QString::fromLatin1(kTypingWindowTitle)));
  // Only over the background itself: a control without a tooltip of its own would show it too.
  coveringPanel_->installEventFilter(new BackgroundToolTip(coveringPanel_));
}

void MainWindow::OpenReaderTools() {
  // The button row stays in reach of the mouse.
  QRect buttons;
  for (const QPushButton* button :
       {refreshButton_, loadButton_, saveButton_, updateButton_, asciiTableButton_, exitButton_}) {
    buttons |= QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
  }
  tools_->Open(buttons);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A close during a handler (the reader search waits while events run) takes effect once the
  // handler and its boxes are done, whatever the handler found.
  if (busy_) {
    closeRequested_ = true;
    event->ignore();
    return;
  }
  tools_->close();
  typing_->close();
  if (programmedData_) programmedData_->close();
  QWidget::closeEvent(event);
}

}  // namespace app
