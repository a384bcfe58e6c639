#include <cstdio>

#include <windows.h>
#include <QString>

#include "app/command_line_report.h"

namespace app {

namespace {

// As Qt decides for "--help" and "--version": a box unless the program has a console or was
// given standard handles (a script that redirects its output).
bool ShowsMessageBox() {
  if (GetConsoleWindow() != nullptr) return false;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  return (startup.dwFlags & STARTF_USESTDHANDLES) == 0;
}

}  // namespace

void ReportCommandLineError(const std::string& title, const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  if (!ShowsMessageBox()) return;
  const std::wstring wideTitle = QString::fromStdString(title).toStdWString();
  const std::wstring wideMessage = QString::fromStdString(message).toStdWString();
  MessageBoxW(nullptr, wideMessage.c_str(), wideTitle.c_str(),
              MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
}

}  // namespace app
