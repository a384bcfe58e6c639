#pragma once

// What the window says about the files it reads and writes: settings files that cannot be loaded
// or saved, and the per-user setting store that cannot be written. The reasons come from below
// (keytext's readers, fileio's writes) and are quoted whole.

#include <QString>

#include "keytext/settings_file.h"

namespace app {

// A path as the window quotes it: with the system's separators, in double quotes.
QString QuotedPath(const QString& path);

// A settings file whose load stopped at a line; the lines before it were loaded.
QString SettingsLoadStoppedMessage(const QString& path, const keytext::SettingsReadStop& stop);

// A settings file that could not be read at all, for `reason`.
QString SettingsUnreadableMessage(const QString& reason);

// A settings file that could not be written to `path`, for `reason`.
QString SettingsNotSavedMessage(const QString& path, const QString& reason);

// A key code file chosen that the per-user setting store `storeFile` cannot remember.
QString KeyCodeFileNotRememberedMessage(const QString& storeFile);

}  // namespace app
