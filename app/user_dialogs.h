#pragma once

// Every message box and file dialog the window shows goes through this interface, so tests can
// answer them from a script instead of running a modal loop.

#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

namespace app {

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // A warning box with an exclamation icon and one OK button; returns when it is closed.
  virtual void Warning(const QString& title, const QString& text) = 0;
  // A box without icon and one OK button; returns when it is closed.
  virtual void Message(const QString& title, const QString& text) = 0;
  // A question with an exclamation icon and the buttons OK and Cancel; true for OK.
  virtual bool ConfirmOkCancel(const QString& title, const QString& text) = 0;
  // The file dialogs, for one file, opening in `folder` with `qtFilter` (Qt's form, the first
  // filter in force) and `fileName` offered. The chosen full path; nullopt when the operator
  // cancelled or the dialog failed. The open dialog accepts names of files that do not exist; the
  // save dialog neither asks about overwriting nor adds an extension.
  virtual std::optional<QString> OpenFileName(const QString& title, const QString& folder,
                                              const QString& qtFilter, const QString& fileName) = 0;
  virtual std::optional<QString> SaveFileName(const QString& title, const QString& folder,
                                              const QString& qtFilter, const QString& fileName) = 0;

  // The window the boxes and dialogs belong to: modal to it and centred over it while it exists.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  QWidget* Owner() const { return owner_; }

 private:
  QPointer<QWidget> owner_;
};

// Makes `owner` the owner of the boxes for as long as it lives, then restores the one before.
class DialogOwnerScope {
 public:
  DialogOwnerScope(UserDialogs& dialogs, QWidget* owner)
      : dialogs_(dialogs), previous_(dialogs.Owner()) {
    dialogs_.SetOwner(owner);
  }
  ~DialogOwnerScope() { dialogs_.SetOwner(previous_); }
  DialogOwnerScope(const DialogOwnerScope&) = delete;
  DialogOwnerScope& operator=(const DialogOwnerScope&) = delete;

 private:
  UserDialogs& dialogs_;
  QPointer<QWidget> previous_;
};

}  // namespace app
