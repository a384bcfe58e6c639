#pragma once

// The reader's vendor:product text for this build, as msrctl's messages and tables show it.

#include <cstdio>
#include <string>

#include "build_config.h"

namespace cli::testing {

inline std::string ReaderIdText() {
  char text[10];
  std::snprintf(text, sizeof text, "%04x:%04x", buildconfig::READER_VENDOR_ID,
                buildconfig::READER_PRODUCT_ID);
  return text;
}

}  // namespace cli::testing
