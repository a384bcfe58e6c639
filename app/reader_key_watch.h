#pragma once

// The reader's own key presses, read beside the field "Swipe capture" while a swipe test runs, so
// that the reading can tell a fault of this computer's layout from one of the settings: the
// platform's capture (typing/key_capture.h) of the reader's keyboard device, left free so that
// the keys still reach the field, run on a thread of its own so that the window goes on. What it
// read comes back on the window's thread, once the field has its swipe and says so (Finish), or
// as soon as the device could not be read.
//
// The presses are card data: they go to the swipe reading and nowhere else, and are overwritten
// before they are let go.

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

#include "typing/key_capture.h"

namespace app {

class ReaderKeyWatch : public QObject {
  Q_OBJECT

 public:
  using MakeCapture = std::function<std::unique_ptr<typing::KeyCapture>()>;
  ReaderKeyWatch(MakeCapture makeCapture, QObject* parent);
  ~ReaderKeyWatch() override;

  // Forgets any watch before and starts reading the reader's keyboard as `request` says (its
  // waits are the watch's own: it reads until Finish).
  void Start(typing::CaptureRequest request);
  // The swipe is over: what the device sent until now comes back with `done`.
  void Finish();
  // Stops the watch; nothing comes back, and the window does not wait for its thread.
  void Cancel();
  // Started, and `done` not yet emitted.
  bool Running() const { return static_cast<bool>(run_); }

 signals:
  // The reader's keyboard device is open and read.
  void opened(const QString& node);
  // What the capture read; `result` holds card data, valid only during the call.
  void done(const typing::CaptureResult& result);

 private:
  struct Run;
  void Deliver(unsigned generation, typing::CaptureResult& result);

  MakeCapture makeCapture_;
  std::shared_ptr<Run> run_;
  // Cancelled watches whose threads are still ending; joined once they have.
  std::vector<std::shared_ptr<Run>> ending_;
  unsigned generation_ = 0;
};

// Overwrites the presses before they are let go: they held card data.
void WipePresses(std::vector<typing::TimedPress>& presses);

}  // namespace app
