#include "app/qt_user_dialogs.h"

#include <QMessageBox>

namespace app {

void QtUserDialogs::Warning(const QString& title, const QString& text) {
  QMessageBox::warning(owner_, title, text, QMessageBox::Ok);
}

}  // namespace app
