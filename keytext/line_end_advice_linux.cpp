#include "keytext/line_end_advice.h"

namespace keytext {

std::string LineEndConversionAdvice() {
  return "Write it with CR LF line ends (\"unix2dos FILE\" converts it).";
}

}  // namespace keytext
