#pragma once

// The reader's end of the keyboard feed. A header report announces how many
// bytes follow; the data reports that carry them are counted off, and only a
// header may start the next feed. The receiver keeps the reports of the
// latest feed alone, so a reader that is fed for hours holds at most one
// header and 32 data reports.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "readersim/reader_wire.h"

namespace readersim {

using FeedReport = std::array<std::uint8_t, kFeedReportLength>;

class FeedReceiver {
 public:
  // False, with nothing changed, for a report of another length or report
  // ID, and for anything but a well-formed header [0, 0x40, 0x06, 0, 0, 0, 0,
  // n > 0, 0] while no feed awaits data.
  bool OnReport(std::span<const std::uint8_t> report);

  // The latest feed as it arrived, header first.
  const std::vector<FeedReport>& LatestFeed() const { return latest_; }
  // Data reports the latest feed still awaits.
  std::size_t AwaitedReports() const { return awaited_; }
  // The data bytes of the latest feed, in order, as far as they have arrived.
  std::vector<std::uint8_t> LatestData() const;

 private:
  static bool IsHeader(std::span<const std::uint8_t> report);

  std::vector<FeedReport> latest_;
  std::size_t awaited_ = 0;
};

}  // namespace readersim
