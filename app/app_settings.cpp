#include "app/app_settings.h"

namespace app {

namespace {
// The key every reader leaves the factory with; an installation can set its own.
constexpr const char* kDeliveredEncryptionKey = "HV47-PLOMBER-XQT";
constexpr const char* kKeyCodeFileKey = "KeyCode/File";
constexpr const char* kEncryptionKeyKey = "Encryption/DefaultKey";
}  // namespace

AppSettings::AppSettings(std::shared_ptr<QSettings> store) : store_(std::move(store)) {}

std::shared_ptr<QSettings> AppSettings::OpenUserStore() {
  return std::make_shared<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     kProgramTitle, kProgramTitle);
}

std::optional<QString> AppSettings::KeyCodeFile() const {
  if (!store_->contains(kKeyCodeFileKey)) return std::nullopt;
  return store_->value(kKeyCodeFileKey).toString();
}

bool AppSettings::SetKeyCodeFile(const QString& path) {
  store_->setValue(kKeyCodeFileKey, path);
  store_->sync();
  return store_->status() == QSettings::NoError;
}

QString AppSettings::DefaultEncryptionKey() const {
  return store_->value(kEncryptionKeyKey, QString::fromLatin1(kDeliveredEncryptionKey)).toString();
}

}  // namespace app
