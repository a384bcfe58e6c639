#include "readersim/feed_receiver.h"

#include <algorithm>

namespace readersim {

bool FeedReceiver::IsHeader(std::span<const std::uint8_t> report) {
  const FeedReport expected{
      0x00, kFeedHeaderGroup, kFeedHeaderCommand, 0x00, 0x00, 0x00, 0x00, report[kFeedCountOffset],
      0x00};
  return report[kFeedCountOffset] != 0 &&
         std::equal(report.begin(), report.end(), expected.begin());
}

std::vector<std::uint8_t> FeedReceiver::LatestData() const {
  std::vector<std::uint8_t> data;
  if (latest_.empty()) return data;
  std::size_t remaining = latest_.front()[kFeedCountOffset];
  for (std::size_t i = 1; i < latest_.size() && remaining > 0; ++i) {
    const std::size_t piece = std::min(remaining, kFeedPieceLength);
    data.insert(data.end(), latest_[i].begin() + 1,
                latest_[i].begin() + 1 + static_cast<std::ptrdiff_t>(piece));
    remaining -= piece;
  }
  return data;
}

bool FeedReceiver::OnReport(std::span<const std::uint8_t> report) {
  if (report.size() != kFeedReportLength || report[0] != 0) return false;
  FeedReport copy;
  std::copy(report.begin(), report.end(), copy.begin());
  if (awaited_ == 0) {
    if (!IsHeader(report)) return false;
    const std::size_t count = report[kFeedCountOffset];
    latest_.assign(1, copy);
    // Rounds up, so a partly filled last piece counts too: 9 bytes in pieces of 8 make 2 reports.
    awaited_ = (count + kFeedPieceLength - 1) / kFeedPieceLength;
    return true;
  }
  latest_.push_back(copy);
  --awaited_;
  return true;
}

}  // namespace readersim
