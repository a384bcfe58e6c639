#include "keytext/line_end_advice.h"

namespace keytext {

// PowerShell comes with Windows; with the OEM code page every byte of the file reads back as it
// was, and Set-Content ends each line with CR LF.
std::string LineEndConversionAdvice() {
  return "Write it with CR LF line ends (in PowerShell: \"(Get-Content -Encoding Oem FILE) | "
         "Set-Content -Encoding Oem FILE\" converts it).";
}

}  // namespace keytext
