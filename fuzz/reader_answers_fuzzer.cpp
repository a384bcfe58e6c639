// What the program reads from a reader: a device on the simulated bus reports a feature length
// from 0 to 65535 (the input's first two bytes) and answers every get-feature with the input's
// next bytes. A read-back and the two display reads take whatever comes: each answer kept is one
// report long, the stores hold its leading bytes, a displayed text or cursor comes only from an
// accepted answer, nothing is requested from a reader whose reports cannot carry a frame, and
// the session gives back every handle, preparsed data and event it took.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "build_config.h"
#include "fuzz/fuzz_support.h"
#include "hidhost/sim_bus.h"
#include "protocol/read_back.h"
#include "session/reader_session.h"

namespace {

constexpr std::size_t kFrameLength = 131;

class AnsweringDevice : public hidhost::SimDevice {
 public:
  explicit AnsweringDevice(std::span<const std::uint8_t> answers) : rest_(answers) {}
  bool OnSetFeature(std::span<const std::uint8_t>) override { return true; }
  bool OnGetFeature(std::span<std::uint8_t> report) override {
    std::fill(report.begin(), report.end(), 0);
    const std::size_t taken = std::min(report.size(), rest_.size());
    std::copy_n(rest_.begin(), taken, report.begin());
    rest_ = rest_.subspan(taken);
    return true;
  }

 private:
  std::span<const std::uint8_t> rest_;
};

void CheckReadBack(const session::ReadBackOutcome& outcome, std::size_t featureLength) {
  for (const protocol::ReadStore store : protocol::kReadStores) {
    const session::StoreReadOutcome& read = outcome.Read(store);
    const auto rows = outcome.stores.Rows(store);
    fuzz::Require(read.answers.size() <= rows.size(), "more answers kept than a store has rows");
    for (std::size_t i = 0; i < read.answers.size(); ++i) {
      const protocol::Report& answer = read.answers[i];
      fuzz::Require(answer.size() == featureLength, "an answer kept at another length");
      const std::size_t kept = std::min(answer.size(), protocol::kStoreRowLength);
      fuzz::Require(std::equal(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(kept),
                               rows[i].begin()),
                    "a store row differs from the answer it holds");
    }
  }
  const auto& decode = outcome.Read(protocol::ReadStore::CardDecode).answers;
  const std::size_t blanks =
      static_cast<std::size_t>(std::ranges::count(protocol::AnswersText(decode), ' '));
  fuzz::Require(blanks == decode.size() * featureLength, "the answers' text misses bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto featureLength = static_cast<std::uint16_t>(data[0] | data[1] << 8);

  auto bus = std::make_shared<hidhost::SimHidBus>();
  bus->SetLogLimit(0);
  hidhost::SimDeviceConfig config;
  config.path = "sim:answering";
  config.attributes = {12, buildconfig::READER_VENDOR_ID, buildconfig::READER_PRODUCT_ID, 0x0100};
  config.caps.UsagePage = 0xFF00;
  config.caps.Usage = 0x0001;
  config.caps.FeatureReportByteLength = featureLength;
  config.device = std::make_shared<AnsweringDevice>(std::span(data + 2, size - 2));
  bus->AddDevice(std::move(config));

  int setFeatures = 0;
  bus->afterCall = [&setFeatures](const hidhost::SimCall& call) {
    if (call.name == "SetFeature") ++setFeatures;
  };
  {
    session::ReaderSession session(bus, {}, buildconfig::READER_VENDOR_ID,
                                   buildconfig::READER_PRODUCT_ID);
    if (session.Connect().result != session::ConnectResult::Found) return 0;

    const session::ReadBackOutcome readBack = session.ReadBack();
    CheckReadBack(readBack, featureLength);
    if (featureLength < kFrameLength) {
      fuzz::Require(setFeatures == 0, "a read request sent in a report too short for it");
    }
    if (const auto stores = readBack.CompleteStores()) session.Resend(*stores);

    const session::DisplayOutcome cursor = session.Display(protocol::DisplayCommand::ReadCursor());
    fuzz::Require(cursor.cursor.has_value() == (cursor.answer == protocol::SendResult::Sent),
                  "a cursor without an accepted answer, or an answer without its cursor");
    const session::DisplayOutcome text = session.Display(protocol::DisplayCommand::ReadText());
    fuzz::Require(text.text.has_value() == (text.answer == protocol::SendResult::Sent),
                  "a text without an accepted answer, or an answer without its text");
    if (text.text) {
      fuzz::Require(text.text->size() <= 255 && text.text->size() + 4 <= featureLength,
                    "a displayed text longer than its answer");
    }
    session.Release();
  }
  fuzz::Require(bus->OpenHandles() == 0 && bus->HeldPreparsedData() == 0 &&
                    bus->OpenEvents() == 0 && bus->OpenLists() == 0,
                "the session kept a handle, preparsed data, an event or a list");
  return 0;
}
