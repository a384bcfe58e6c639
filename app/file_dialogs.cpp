/*
 * Runs the save and open dialogs through UserDialogs and configures the Qt dialog for them. A
 * request's filter is first converted to Qt's form, and the path that comes back passes one common
 * check before a caller sees it. The overwrite question is asked here rather than by Qt, which is
 * why the setup turns Qt's own question off.
 */
#include "app/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "app/app_settings.h"

namespace app {

namespace {

// Callers may rely on a returned path being usable: an empty one counts as a failed dialog.
std::optional<QString> UsablePath(const std::optional<QString>& chosen) {
  if (!chosen || chosen->isEmpty()) return std::nullopt;
  return chosen;
}

}  // namespace

QString ToQtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList qtFilters;
  // Steps through description and pattern in pairs; the bound i + 1 drops a last description that
  // has no partner. "Maps|*.a;*.b" becomes "Maps (*.a *.b)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    qtFilters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return qtFilters.join(QStringLiteral(";;"));
}

std::optional<QString> ShowSaveDialog(UserDialogs& dialogs, const FileDialogRequest& request) {
  const QString qtFilter = ToQtFilter(request.filter);
  // Ends on a cancelled dialog, a path that does not exist yet, or an OK to overwriting; declining
  // starts another round from the same request.
  for (;;) {
    const std::optional<QString> path =
        UsablePath(dialogs.SaveFileName(request.title, request.folder, qtFilter, request.fileName));
    if (!path) return std::nullopt;
    if (!QFileInfo::exists(*path)) return path;
    if (dialogs.ConfirmOkCancel(kProgramTitle, kOverwriteQuestion)) return path;
  }
}

std::optional<QString> ShowOpenDialog(UserDialogs& dialogs, const FileDialogRequest& request) {
  return UsablePath(dialogs.OpenFileName(request.title, request.folder, ToQtFilter(request.filter),
                                         request.fileName));
}

void PrepareFileDialog(QFileDialog& dialog, FileDialogKind kind, const QString& title,
                       const QString& folder, const QString& qtFilter, const QString& fileName) {
  dialog.setWindowTitle(title);
  dialog.setDirectory(folder);
  dialog.setNameFilter(qtFilter);
  // Both kinds take any single name: the open dialog's callers report a missing file themselves.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (kind == FileDialogKind::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Without this the operator would be asked twice about the same file, as ShowSaveDialog asks
    // too.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // An empty suffix keeps the name exactly as typed, so the existence check looks at the very
    // path the caller gets.
    dialog.setDefaultSuffix(QString());
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
  }
  if (!fileName.isEmpty()) dialog.selectFile(fileName);
}

}  // namespace app
