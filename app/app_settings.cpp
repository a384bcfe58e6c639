/*
 * Reads and writes two named values through a QSettings object that the caller hands in, so the
 * class works on whatever store it is given and OpenUserStore is just one way to get one.
 */
#include "app/app_settings.h"

#include "session/reader_settings.h"

namespace app {

namespace {
constexpr const char* kKeyCodeFileKey = "KeyCode/File";
constexpr const char* kEncryptionKeyKey = "Encryption/DefaultKey";
}  // namespace

AppSettings::AppSettings(std::shared_ptr<QSettings> store) : store_(std::move(store)) {}

std::shared_ptr<QSettings> AppSettings::OpenUserStore() {
  return std::make_shared<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kProgramTitle,
                                     kProgramTitle);
}

std::optional<QString> AppSettings::KeyCodeFile() const {
  // An empty stored path still comes back as a value; only a missing key gives nullopt.
  if (!store_->contains(kKeyCodeFileKey)) return std::nullopt;
  return store_->value(kKeyCodeFileKey).toString();
}

bool AppSettings::SetKeyCodeFile(const QString& path) {
  store_->setValue(kKeyCodeFileKey, path);
  // setValue alone may leave the change in memory, so sync writes it out before status is asked.
  store_->sync();
  return store_->status() == QSettings::NoError;
}

QString AppSettings::DefaultEncryptionKey() const {
  // An installation can set its own key; otherwise the one delivered with the program.
  return store_->value(kEncryptionKeyKey, QString::fromLatin1(session::kDeliveredEncryptionKey))
      .toString();
}

}  // namespace app
