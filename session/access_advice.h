#pragma once

// How this user comes to use a reader that the system refuses, on the platform this is built
// for: the one place that knows it, in access_advice_linux.cpp or access_advice_windows.cpp (the
// build picks one). The window and msrctl both build their advice from it, each ending the
// sentence with its own way to try again ("press \"Refresh\"", "run the command again").

#include <string_view>

namespace session {

struct AccessAdvice {
  // For an attached reader this user may not open: what to do before attaching it again, as a
  // sentence that ends in "then " for the front end to finish ("unplug the reader, ...").
  std::string_view grant;
  // What decides whether this user may open an interface, for a parenthesis after "Check that
  // you may use it".
  std::string_view decidedBy;
};

const AccessAdvice& PlatformAccessAdvice();

}  // namespace session
