#include "window_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QTimerEvent>

#include "build_config.h"

namespace apptest {

void ScriptedDialogs::Warning(const QString& title, const QString& text) {
  calls.push_back({"Warning", title, text, HourglassUp()});
  if (duringBox) duringBox();
}

bool HourglassUp() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::WaitCursor;
}

hidhost::SimDeviceConfig ForeignDevice(const std::string& path) {
  hidhost::SimDeviceConfig config;
  config.path = path;
  config.attributes.VendorID = buildconfig::READER_VENDOR_ID;
  config.attributes.ProductID = static_cast<std::uint16_t>(buildconfig::READER_PRODUCT_ID + 1);
  config.caps.FeatureReportByteLength = 9;
  config.device = std::make_shared<hidhost::RecordingSimDevice>();
  return config;
}

hidhost::SimDeviceConfig ReaderDevice(const std::string& path, std::uint16_t featureLength) {
  hidhost::SimDeviceConfig config;
  config.path = path;
  config.attributes.VendorID = buildconfig::READER_VENDOR_ID;
  config.attributes.ProductID = buildconfig::READER_PRODUCT_ID;
  config.caps.FeatureReportByteLength = featureLength;
  config.device = std::make_shared<hidhost::RecordingSimDevice>();
  return config;
}

WindowFixture::WindowFixture()
    : settings(std::make_shared<QSettings>(folder.filePath("settings.ini"),
                                           QSettings::IniFormat)) {}

WindowFixture::~WindowFixture() = default;

app::Form1Selvor& WindowFixture::Open() {
  app::Form1Services services;
  services.host = bus;
  services.delay = [this](double milliseconds) {
    delays.push_back(milliseconds);
    if (duringDelay) duringDelay();
  };
  services.dialogs = dialogs;
  services.settings = settings;
  services.programFolder = programFolder;
  services.endProgram = [this] { ++endProgramCalls; };
  window = std::make_unique<app::Form1Selvor>(std::move(services));
  return *window;
}

void WindowFixture::FireTimer1() {
  QTimerEvent tick(window->Timer1()->timerId());
  QCoreApplication::sendEvent(window->Timer1(), &tick);
}

app::Form1Selvor& WindowFixture::OpenAndConnect() {
  Open();
  FireTimer1();
  return *window;
}

}  // namespace apptest
