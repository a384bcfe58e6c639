/*
 * Shows modal message boxes and file dialogs over the widget that Owner() returns, and blocks
 * until the operator answers. Both file name methods go through one helper, which turns a
 * cancelled dialog into nullopt, so a caller gets either one chosen name or none.
 */
#include "app/qt_user_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "app/file_dialogs.h"

namespace app {

void QtUserDialogs::Warning(const QString& title, const QString& text) {
  QMessageBox::warning(Owner(), title, text, QMessageBox::Ok);
}

void QtUserDialogs::Message(const QString& title, const QString& text) {
  // Built by hand so that it can go without an icon, which QMessageBox::information or warning
  // would add.
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, Owner());
  box.exec();
}

bool QtUserDialogs::ConfirmOkCancel(const QString& title, const QString& text) {
  // Ok is the default button, so Enter confirms; Escape or closing the box counts as Cancel and
  // gives false.
  return QMessageBox::warning(Owner(), title, text, QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Ok) == QMessageBox::Ok;
}

namespace {

std::optional<QString> RunFileDialog(QWidget* owner, FileDialogKind kind, const QString& title,
                                     const QString& folder, const QString& qtFilter,
                                     const QString& fileName) {
  QFileDialog dialog(owner);
  PrepareFileDialog(dialog, kind, title, folder, qtFilter, fileName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  // Accepting with no name or several also counts as no choice, so front() reads a list of exactly
  // one.
  if (chosen.size() != 1) return std::nullopt;
  return chosen.front();
}

}  // namespace

std::optional<QString> QtUserDialogs::OpenFileName(const QString& title, const QString& folder,
                                                   const QString& qtFilter,
                                                   const QString& fileName) {
  return RunFileDialog(Owner(), FileDialogKind::Open, title, folder, qtFilter, fileName);
}

std::optional<QString> QtUserDialogs::SaveFileName(const QString& title, const QString& folder,
                                                   const QString& qtFilter,
                                                   const QString& fileName) {
  return RunFileDialog(Owner(), FileDialogKind::Save, title, folder, qtFilter, fileName);
}

}  // namespace app
