/*
 * Builds the main window and brings it to its start state. The constructor fills in missing
 * services, creates the reader link and the controls, and indexes those by name; RunStartUp and
 * WireHandlers look controls up in that index, so they can only come afterwards. Start values are
 * set before the signals are connected, so setting them triggers no handler wired here. The
 * current edit box, the encryption choice and the link are state shared with the window's other
 * methods.
 */
#include "app/form1_selvor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>

#include "app/app_settings.h"
#include "app/code_page_text.h"
#include "app/delay_with_events.h"
#include "app/form1_controls.h"
#include "app/form1_layout.h"
#include "build_config.h"
#include "keytext/key_token.h"

namespace app {

namespace {

constexpr int kClientWidth = 802;
constexpr int kClientHeight = 450;
constexpr int kTimer1IntervalMs = 100;
constexpr const char* kDeliveredKeyCodeFile = "germany.key";

void FillList(QComboBox* list, const QStringList& entries) {
  list->clear();
  list->addItems(entries);
  list->setCurrentIndex(0);
}

}  // namespace

QString VersionSuffix(int major, int minor, int revision) {
  return QStringLiteral(" V%1.%2R%3").arg(major).arg(minor).arg(revision);
}

Form1Selvor::Form1Selvor(Form1Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  // The defaults go in before the link is built, because the link is handed services_.delay. The
  // host has no default and must come from the caller.
  if (!services_.delay) services_.delay = [](double ms) { DelayWithEvents(ms); };
  if (!services_.endProgram) {
    services_.endProgram = [] {
      QApplication::closeAllWindows();
      QCoreApplication::quit();
    };
  }
  link_ = std::make_unique<readerlink::ReaderLink>(services_.host, services_.delay,
                                                   buildconfig::READER_VENDOR_ID,
                                                   buildconfig::READER_PRODUCT_ID);

  setObjectName("Form1_Selvor");
  // Fixed single border: no maximise button, not resizable.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);
  controls_ = BuildForm1Controls(*this);
  for (QWidget* control : controls_) controlsByName_.insert(control->objectName(), control);

  timer1_ = new QTimer(this);
  timer1_->setObjectName("Timer1");
  timer1_->setInterval(kTimer1IntervalMs);
  timer1_->setSingleShot(true);

  RunStartUp();
  WireHandlers();

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centre minus half the window: on a 1920 by 1040 area at the origin, (959, 519) minus (400,
    // 224) puts the corner at (559, 295).
    move(screen->availableGeometry().center() - rect().center());
  }
}

Form1Selvor::~Form1Selvor() = default;

QWidget* Form1Selvor::Control(const QString& name) const { return controlsByName_.value(name); }

void Form1Selvor::SetInfo(const QString& text) {
  // Text the code page cannot carry clears the line instead of leaving the old message.
  TextBox("info")->SetText(ToCodePage(text).value_or(std::string()));
}

void Form1Selvor::RunStartUp() {
  // 1. The version goes into the caption.
  setWindowTitle(QString::fromLatin1(kDesignCaption) +
                 VersionSuffix(buildconfig::VERSION_MAJOR, buildconfig::VERSION_MINOR,
                               buildconfig::VERSION_REVISION));
  // 2. The remembered key code file, or the one delivered beside the program.
  const AppSettings settings(services_.settings);
  // Without a remembered path, a program folder C:/Reader gives C:\Reader\germany.key on Windows.
  ControlAs<QLineEdit>("txtKeyFile")
      ->setText(settings.KeyCodeFile().value_or(QDir::toNativeSeparators(services_.programFolder) +
                                                QDir::separator() + kDeliveredKeyCodeFile));
  // 3. The drop-down lists.
  const QStringList modes = {"Disable", "Required", "Enable"};
  // Settings files store, and "Update" passes on, the selected position and not the text, so the
  // order of these entries must stay fixed.
  FillList(ControlAs<QComboBox>("tk1_mode"), modes);
  FillList(ControlAs<QComboBox>("tk2_mode"), modes);
  FillList(ControlAs<QComboBox>("tk3_mode"), modes);
  FillList(ControlAs<QComboBox>("output_order"), {"TK1-TK2-TK3", "TK1-TK3-TK2", "TK2-TK1-TK3",
                                                  "TK2-TK3-TK1", "TK3-TK1-TK2", "TK3-TK2-TK1"});
  // 4.
  selectedKey_ = 0;
  // 5. The display panel waits for a reader.
  for (const std::string& name : DisplayButtonNames()) {
    Control(QString::fromStdString(name))->setEnabled(false);
  }
  // 6.
  encryptEnabled_ = 1;
  // 7.
  currentEditBox_ = TextBox("package_prefix_01");
  // 8. The connect step runs once the window is on screen.
  timer1_->start();
  // 9.
  for (const char* list : {"tk1_mode", "tk2_mode", "tk3_mode"}) {
    // Moves the lists from position 0, where FillList left them, to 2. The text must match an
    // entry exactly, or indexOf gives -1 and nothing is selected.
    ControlAs<QComboBox>(list)->setCurrentIndex(modes.indexOf("Enable"));
  }
  // 10.
  keytext::FillLanguageTables(englishTable_, alternateTable_);

  // The installation's encryption key; a key the code page cannot carry leaves the box empty.
  TextBox("txtEncryptionKey")
      ->SetText(ToCodePage(settings.DefaultEncryptionKey()).value_or(std::string()));
}

void Form1Selvor::WireHandlers() {
  connect(timer1_, &QTimer::timeout, this, &Form1Selvor::OnTimer1Tick);
  connect(ControlAs<QAbstractButton>("Command14"), &QAbstractButton::clicked, this,
          [this] { RunExclusive([this] { ConnectReader(); }); });
  connect(ControlAs<QAbstractButton>("Command13"), &QAbstractButton::clicked, this, [this] {
    RunExclusive([this] {
      // Set first so that RunExclusive refuses whatever comes later: once the link is gone, Link()
      // would dereference a null pointer.
      ended_ = true;
      link_.reset();  // releases the handle, the preparsed data and the event
      services_.endProgram();
    });
  });
  // The array index is itself the stored value, 0 or 1. Loading a settings file checks an option
  // with setChecked, which emits no clicked signal, so StoreSettingsLine sets encryptEnabled_
  // itself.
  for (int index : {0, 1}) {
    connect(ControlAs<QAbstractButton>(QString::fromStdString(
                ArrayElementName("optDataEncription", index))),
            &QAbstractButton::clicked, this,
            [this, index] { RunExclusive([this, index] { encryptEnabled_ = index; }); });
  }
  for (const EditBoxPair& pair : EditBoxPairs()) {
    ClassicTextBox* box = TextBox(pair.editBox);
    box->SetKeyPressFilter([this, box](int charCode) { return InsertKeyToken(*box, charCode); });
    // Any mouse button released over a box makes it the current one; keyboard focus does not.
    connect(box, &ClassicTextBox::mouseReleased, this, [this, box] { currentEditBox_ = box; });
  }
  WireControlCodePicker();
  WireLanguageFrame();
  WireUpdate();
  WireSettingsFiles();
}

// The edit is worked out first and applied only if there is one; false leaves the box untouched.
// The length limit goes along because one key press adds four characters, such as "<CR>" for
// Enter.
bool Form1Selvor::InsertKeyToken(ClassicTextBox& box, int charCode) {
  const std::optional<keytext::TextEdit> edit =
      keytext::InsertKeyToken(box.Text(), box.SelStart(), charCode, box.MaxLength());
  if (!edit) return false;
  box.ApplyEdit(*edit);
  return true;
}

}  // namespace app
