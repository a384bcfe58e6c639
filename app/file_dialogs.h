#pragma once

// The two file dialog operations of the window: choose a file to save to (asking before an
// existing file is overwritten) and choose a file to open. Both go through UserDialogs, so tests
// answer them from a script.

#include <optional>

#include <QString>

#include "app/user_dialogs.h"

class QFileDialog;

namespace app {

inline constexpr const char* kOverwriteQuestion = "File already exists, overwrite?";

struct FileDialogRequest {
  QString title;
  QString folder;    // the folder the dialog opens in
  QString filter;    // description and pattern pairs: "(*.MAP)|*.map|(*.*)|*.*"
  QString fileName;  // the name offered; empty for none
};

// The filter in Qt's form: "(*.MAP)|*.map|(*.*)|*.*" becomes "(*.MAP) (*.map);;(*.*) (*.*)".
// Several patterns of one pair ("*.a;*.b") are separated by spaces; a description without its
// pattern is left out.
QString ToQtFilter(const QString& filter);

// The save dialog; when the chosen file exists, asks "File already exists, overwrite?" (OK and
// Cancel) and on Cancel opens the dialog again with the offered name. Returns the full path as
// chosen (no extension added), or nullopt when the operator cancelled or the dialog failed.
std::optional<QString> ShowSaveDialog(UserDialogs& dialogs, const FileDialogRequest& request);

// The open dialog for one file, which need not exist. Returns the full path, or nullopt when the
// operator cancelled or the dialog failed.
std::optional<QString> ShowOpenDialog(UserDialogs& dialogs, const FileDialogRequest& request);

enum class FileDialogKind { Open, Save };

// Sets up a Qt file dialog for the operations above: title, folder, filter (already in Qt's
// form), offered name; one file; the open dialog accepts names of files that do not exist; the
// save dialog neither asks about overwriting nor adds an extension.
void PrepareFileDialog(QFileDialog& dialog, FileDialogKind kind, const QString& title,
                       const QString& folder, const QString& qtFilter, const QString& fileName);

}  // namespace app
