#pragma once

// The real message boxes and file dialogs, modal to the main window.

#include <QWidget>

#include "app/user_dialogs.h"

namespace app {

class QtUserDialogs : public UserDialogs {
 public:
  // Boxes are centred over `owner` while it exists.
  explicit QtUserDialogs(QWidget* owner = nullptr) { SetOwner(owner); }

  void Warning(const QString& title, const QString& text) override;
  void Message(const QString& title, const QString& text) override;
  bool ConfirmOkCancel(const QString& title, const QString& text) override;
  std::optional<QString> OpenFileName(const QString& title, const QString& folder,
                                      const QString& qtFilter, const QString& fileName) override;
  std::optional<QString> SaveFileName(const QString& title, const QString& folder,
                                      const QString& qtFilter, const QString& fileName) override;
};

}  // namespace app
