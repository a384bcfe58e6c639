#pragma once

// Programmed-data read-back: the five read commands (0x60 to 0xA0), the
// stores that keep every answer, the answers' text form, and the re-send of
// the stored reports, byte for byte, to a reader.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/sender.h"

namespace protocol {

// A store row holds one received feature report; the bytes of a longer report
// past the row are not kept.
inline constexpr std::size_t kStoreRowLength = 132;
using StoreRow = std::array<std::uint8_t, kStoreRowLength>;
// One received feature report, as long as the reader's feature reports.
using Report = std::vector<std::uint8_t>;

// The stores in the order in which they are read and re-sent.
enum class ReadStore { KeyDown, KeyUp, Language, CardText, CardDecode };
inline constexpr std::array<ReadStore, 5> kReadStores = {ReadStore::KeyDown, ReadStore::KeyUp,
                                                         ReadStore::Language, ReadStore::CardText,
                                                         ReadStore::CardDecode};

// The request that fills a store and how many answers follow it.
struct ReadRequest {
  std::uint8_t group;
  int answers;
};
ReadRequest RequestOf(ReadStore store);

// 20 + 20 + 4 + 8 + 1.
inline constexpr int kStoredReportCount = 53;

// The five stores, every row zero until a read fills it. A read that fails
// part-way leaves the rows it did not reach as they were.
class ReadBackStores {
 public:
  ReadBackStores();

  std::span<StoreRow> Rows(ReadStore store);
  std::span<const StoreRow> Rows(ReadStore store) const;

  bool operator==(const ReadBackStores&) const = default;

 private:
  std::array<std::vector<StoreRow>, kReadStores.size()> rows_;
};

// What one read request brought.
struct StoreRead {
  // Sent: the request and every answer were accepted.
  SendResult result = SendResult::Sent;
  // The answers received, in order, each one feature report long; after a
  // failure, those before it.
  std::vector<Report> answers;
};

enum class OpenCheck {
  Run,
  Skip,  // the caller has just read from the open connection
};

// Sends the store's read request from a cleared command buffer and fetches its
// answers one after another into the command buffer; answer i is copied into
// row i (at most kStoreRowLength bytes). No byte of an answer is examined. A
// refused request or answer closes the connection and ends the read.
StoreRead ReadStoreAnswers(CommandContext& context, ReadStore store, ReadBackStores& stores,
                           OpenCheck openCheck = OpenCheck::Run);

// The text form of answers: for every byte of every answer one blank and the
// byte's value in decimal; the answers follow each other with nothing between.
std::string AnswersText(std::span<const Report> answers);

struct ResendResult {
  // Sent: all 53 reports were accepted.
  SendResult result = SendResult::Sent;
  // Reports the reader accepted, counted from the first.
  int accepted = 0;
};

// Sends the 53 stored reports in store order, each byte for byte as it was
// read: the first 52 through the command buffer (offsets 0 to 130 overwritten,
// nothing cleared), the decode store's report from its own row. There is no
// open check: on a closed connection the first report is refused. The first
// refused report closes the connection and ends the re-send. Nothing is sent
// to a reader whose reports the rows cannot carry.
ResendResult ResendStores(CommandContext& context, const ReadBackStores& stores);

}  // namespace protocol
