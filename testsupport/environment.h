#pragma once

// Setting and removing environment variables for the code under test, on
// POSIX systems and on Windows alike.

#include <cstdlib>
#include <string>

namespace testsupport {

inline void SetEnvironmentValue(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

inline void RemoveEnvironmentValue(const char* name) {
#ifdef _WIN32
  // An empty value removes the variable.
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

}  // namespace testsupport
