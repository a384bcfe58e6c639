/*
 * Reads the reader's stored programming into fixed rows and plays those rows back to a reader. A
 * read sends one request, then fetches one answer per row of the store, keeping each both in its
 * row and at full length in the result. The re-send takes its reports from the rows alone, so its
 * length test comes first and rejects readers whose reports do not suit them. Both directions
 * share the command buffer and stop at the first failure.
 */
#include "protocol/read_back.h"

#include <algorithm>

namespace protocol {

namespace {

std::size_t Slot(ReadStore store) {
  return static_cast<std::size_t>(store);
}

// Whether the rows can be sent as the reader's reports: a frame fits in one,
// and one holds a whole report.
SendResult CheckResendLength(const CommandContext& context) {
  const std::size_t length = context.link.FeatureReportLength();
  // Zero is tested first because it is also below kFrameLength and would otherwise come back as
  // ReportTooShort.
  if (length == 0) return SendResult::NoReportLength;
  if (length < kFrameLength) return SendResult::ReportTooShort;
  if (length > kStoreRowLength) return SendResult::ReportTooLong;
  if (context.commandBuffer.size() < length) return SendResult::BufferTooShort;
  return SendResult::Sent;
}

}  // namespace

ReadRequest RequestOf(ReadStore store) {
  switch (store) {
    case ReadStore::KeyDown:
      return {CMD_READ_KEY_DOWN, 20};
    case ReadStore::KeyUp:
      return {CMD_READ_KEY_UP, 20};
    case ReadStore::Language:
      return {CMD_READ_LANGUAGE, 4};
    case ReadStore::CardText:
      return {CMD_READ_CARD_TEXT, 8};
    case ReadStore::CardDecode:
      // Leaves the switch for the return below it, which also gives the function a result after
      // the last case.
      break;
  }
  return {CMD_READ_CARD_DECODE, 1};
}

ReadBackStores::ReadBackStores() {
  // The row count set here decides how many answers ReadStoreAnswers fetches, and it gives the
  // decode store the one row that front() relies on.
  for (const ReadStore store : kReadStores) {
    rows_[Slot(store)].assign(static_cast<std::size_t>(RequestOf(store).answers), StoreRow{});
  }
}

std::span<StoreRow> ReadBackStores::Rows(ReadStore store) {
  return rows_[Slot(store)];
}

std::span<const StoreRow> ReadBackStores::Rows(ReadStore store) const {
  return rows_[Slot(store)];
}

StoreRead ReadStoreAnswers(CommandContext& context, ReadStore store, ReadBackStores& stores,
                           OpenCheck openCheck) {
  StoreRead read;
  read.result = openCheck == OpenCheck::Run ? BeginCommand(context) : PrepareCommandBuffer(context);
  if (read.result != SendResult::Sent) return read;
  const ReadRequest request = RequestOf(store);
  CommandFrame(context)[kGroupOffset] = request.group;
  read.result = SendCommandBuffer(context);
  if (read.result != SendResult::Sent) return read;

  const std::span<StoreRow> rows = stores.Rows(store);
  const auto length = static_cast<std::ptrdiff_t>(context.link.FeatureReportLength());
  // A 131-byte report leaves the row's last byte as it was; a 140-byte report fills the row with
  // its first 132 bytes, while read.answers gets all 140.
  const auto kept = std::min(length, static_cast<std::ptrdiff_t>(kStoreRowLength));
  for (StoreRow& row : rows) {
    read.result = ReceiveIntoCommandBuffer(context);
    if (read.result != SendResult::Sent) return read;
    const auto answer = context.commandBuffer.begin();
    std::copy(answer, answer + kept, row.begin());
    read.answers.emplace_back(answer, answer + length);
  }
  return read;
}

std::string AnswersText(std::span<const Report> answers) {
  std::string text;
  for (const Report& answer : answers) {
    for (const std::uint8_t byte : answer) {
      text += ' ';
      text += std::to_string(byte);
    }
  }
  return text;
}

ResendResult ResendStores(CommandContext& context, const ReadBackStores& stores) {
  ResendResult resend;
  resend.result = CheckResendLength(context);
  if (resend.result != SendResult::Sent) return resend;

  for (const ReadStore store : kReadStores) {
    if (store == ReadStore::CardDecode) continue;
    for (const StoreRow& row : stores.Rows(store)) {
      std::copy_n(row.begin(), kFrameLength, context.commandBuffer.begin());
      resend.result = SendCommandBuffer(context);
      if (resend.result != SendResult::Sent) return resend;
      ++resend.accepted;
    }
  }
  // The last report goes to the reader straight from its row; the command
  // buffer keeps the card-text report before it.
  const StoreRow& decode = stores.Rows(ReadStore::CardDecode).front();
  // CheckResendLength has limited the report length to one row, so the span stays inside it.
  // SendCommandBuffer is bypassed here, so the close after a refusal has to be done in place.
  if (!context.link.SetFeature(std::span(decode.data(), context.link.FeatureReportLength()))) {
    context.link.CloseReader();
    resend.result = SendResult::Refused;
    return resend;
  }
  ++resend.accepted;
  return resend;
}

}  // namespace protocol
