#pragma once

// The file in which `read-back --out` keeps a reader's programmed data and from which `restore`
// writes it to a reader: the 53 stored reports of a complete read-back, byte for byte.
//
// The file is text, one record a line, each line ending in LF (a CR before the LF is accepted):
//   msrctl-read-back 1
//   lower-keys N HEX     N = 0 to 19, the row of answer N of the lower-layer key text read
//   upper-keys N HEX     N = 0 to 19, the upper-layer key text read
//   language N HEX       N = 0 to 3, the language table read
//   card-texts N HEX     N = 0 to 7, the card text read
//   decode 0 HEX         the decode settings read
// The labels are the stores' fileLabel in session::ReadStoreTable(). HEX is the 132 bytes of the
// row as 264 hex digits. The 53 records follow the first line in exactly this order, the order in
// which they are read and written back.

#include <optional>
#include <string>
#include <string_view>

#include "protocol/read_back.h"

namespace cli {

struct ReadBackFileProblem {
  int lineNumber = 0;  // the line at fault; past the last line for a file that ends early
  std::string reason;
};

// A row's 132 bytes as the file writes them: 264 lower-case hex digits.
std::string RowHex(const protocol::StoreRow& row);

std::string FormatReadBackFile(const protocol::ReadBackStores& stores);

// Fills `stores` from the file text; on a problem `stores` may be partly filled and must not be
// used.
std::optional<ReadBackFileProblem> ParseReadBackFile(std::string_view text,
                                                     protocol::ReadBackStores& stores);

}  // namespace cli
