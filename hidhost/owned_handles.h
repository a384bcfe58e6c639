#pragma once

// The handles of one kind that a backend made (its read events, say), so that it closes only
// those, never a descriptor or handle a caller passed by mistake, and closes the ones left open
// when it ends.

#include <functional>
#include <set>
#include <utility>

namespace hidhost {

template <typename Handle>
class OwnedHandles {
 public:
  // `close` is the system's call that lets go of one handle.
  explicit OwnedHandles(std::function<void(Handle)> close) : close_(std::move(close)) {}
  ~OwnedHandles() { CloseAll(); }
  OwnedHandles(const OwnedHandles&) = delete;
  OwnedHandles& operator=(const OwnedHandles&) = delete;

  // Records `handle` as made here; returns it.
  Handle Keep(Handle handle) {
    handles_.insert(handle);
    return handle;
  }
  bool Contains(Handle handle) const { return handles_.contains(handle); }
  // Closes `handle` when it was made here; false, with nothing closed, otherwise.
  bool Close(Handle handle) {
    if (handles_.erase(handle) == 0) return false;
    close_(handle);
    return true;
  }
  // Closes every handle still open, in the order of their values.
  void CloseAll() {
    for (const Handle handle : handles_) close_(handle);
    handles_.clear();
  }

 private:
  std::function<void(Handle)> close_;
  std::set<Handle> handles_;
};

}  // namespace hidhost
