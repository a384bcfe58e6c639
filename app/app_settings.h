#pragma once

// The per-user settings of the program: the remembered key code file and the installation's
// default data-encryption key. On Windows they live in the native per-user store, elsewhere in
// the user's configuration folder; an installation-wide value is the fallback of each.

#include <memory>
#include <optional>

#include <QSettings>
#include <QString>

namespace app {

// The program's title: the application name of its settings and the title of its message boxes.
inline constexpr const char* kProgramTitle = "hid_msr_selvor";

class AppSettings {
 public:
  explicit AppSettings(std::shared_ptr<QSettings> store);

  // The store of the current user, under the program's title.
  static std::shared_ptr<QSettings> OpenUserStore();

  // "KeyCode" / "File": the key code file chosen last, if one was ever chosen.
  std::optional<QString> KeyCodeFile() const;
  // Stores the key code file at once; false when the store could not be written.
  bool SetKeyCodeFile(const QString& path);
  // The start text of the encryption key box; the delivered key when the installation set none.
  QString DefaultEncryptionKey() const;

 private:
  std::shared_ptr<QSettings> store_;
};

}  // namespace app
