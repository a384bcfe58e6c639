#pragma once

// The system's own words for a Windows error number, for the Windows backends.

#include <optional>

#include "hidhost/hid_host.h"

namespace hidhost {

// The system's reason for error `code` (a GetLastError value), none for ERROR_SUCCESS (a call
// that failed without saying why). The text is asked for in UTF-16 and kept in UTF-8, as every
// other text of the program, so that it reads the same in every language the system speaks.
std::optional<SystemReason> ReasonOfError(unsigned long code);

}  // namespace hidhost
