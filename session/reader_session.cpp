#include "session/reader_session.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "keytext/key_code_file.h"
#include "protocol/card_settings.h"
#include "protocol/key_text.h"
#include "protocol/language_download.h"
#include "session/device_list.h"
#include "session/reader_hold.h"
#include "session/utf8_path.h"

namespace session {

namespace {

// Records one request; false once the reader is gone, which ends the command.
bool Record(RequestResult& slot, protocol::SendResult result) {
  // Stored before the test, so the request on which the reader was lost is recorded as well.
  slot = result;
  return result != protocol::SendResult::ReaderLost;
}

}  // namespace

// Members are initialised in declaration order, so hooks_ and host_ must be declared before link_:
// link_ reads hooks_.delay, and its initialiser moves from host, which host_ has to copy first. An
// empty delay hook is replaced by one that does nothing, so link_ gets a callable either way.
ReaderSession::ReaderSession(std::shared_ptr<hidhost::HidHost> host, SessionHooks hooks,
                             std::uint16_t vendorId, std::uint16_t productId)
    : hooks_(std::move(hooks)),
      host_(host),
      vendorId_(vendorId),
      productId_(productId),
      link_(std::move(host), hooks_.delay ? hooks_.delay : readerlink::DelayFunction([](double) {}),
            vendorId, productId) {
  // Gives alternateTable_ its content before any key code file is read, because
  // PrepareLanguageTable may send it even when reading the file failed.
  keytext::FillLanguageTables(englishTable_, alternateTable_);
}

ConnectOutcome ReaderSession::Connect() {
  // Clears the restriction an earlier ConnectPath may have left, which would otherwise still limit
  // the search to one device.
  link_.RestrictToPath(std::nullopt);
  return RunConnect();
}

ConnectOutcome ReaderSession::ConnectPath(const std::string& path) {
  link_.RestrictToPath(path);
  return RunConnect();
}

ConnectOutcome ReaderSession::RunConnect() {
  link_.ResetReaderConnection();
  link_.OpenReader(hooks_.searchProgress);
  ConnectOutcome outcome;
  outcome.featureReportLength = link_.FeatureReportLength();
  if (!link_.Connection().ErrorText.empty()) {
    outcome.result = ConnectResult::SetupFailed;
    outcome.errorText = link_.Connection().ErrorText;
    return outcome;
  }
  readerFound_ = link_.IsOpen() && link_.FeatureReportLength() > 0;
  if (readerFound_) {
    commandBuffer_.emplace(link_.FeatureReportLength(), std::uint8_t{0});
    outcome.result = ConnectResult::Found;
  } else if (!link_.IsOpen() && link_.Inaccessible()) {
    outcome.result = ConnectResult::NotAccessible;
    outcome.inaccessible = link_.Inaccessible();
  } else {
    outcome.result = ConnectResult::NotFound;
  }
  return outcome;
}

void ReaderSession::Release() {
  link_.Release();
}

void ReaderSession::LoseReader() {
  link_.CloseReader();
  readerFound_ = false;
}

const std::vector<std::uint8_t>* ReaderSession::CommandBuffer() const {
  // Points into the session, so it must not be kept beyond the session's life or across another
  // connect step, which may replace the buffer.
  return commandBuffer_ ? &*commandBuffer_ : nullptr;
}

const std::string& ReaderSession::ReaderPath() const {
  // The restricted path comes first, so the hold names the intended reader even if the link has
  // nothing open.
  const std::optional<std::string>& onlyPath = link_.RestrictedPath();
  return onlyPath ? *onlyPath : link_.OpenedPath();
}

ReaderHold ReaderSession::HoldReader() {
  // ReaderHold cannot be copied or moved, so it must be returned as an unnamed temporary, which is
  // built directly in the caller's variable. Storing it in a local first would not compile.
  return ReaderHold(*host_, ReaderPath(), hooks_.readerWait);
}

protocol::CommandContext ReaderSession::Context() {
  return {link_, *commandBuffer_, [this] {
            readerLost_ = true;
            readerFound_ = false;
          }};
}

template <typename Outcome, typename ArgumentsValid, typename Steps>
Outcome ReaderSession::RunCommand(Outcome outcome, ArgumentsValid argumentsValid, Steps steps) {
  if (!commandBuffer_) {
    outcome.notConnected = true;
    return outcome;
  }
  if (!argumentsValid(outcome)) return outcome;
  const ReaderHold hold = HoldReader();
  if (hold.Busy()) {
    outcome.readerBusy = true;
    return outcome;
  }
  readerLost_ = false;
  protocol::CommandContext context = Context();
  steps(context, outcome);
  outcome.readerLost = readerLost_;
  outcome.featureReportLength = link_.FeatureReportLength();
  return outcome;
}

template <typename Outcome, typename Steps>
Outcome ReaderSession::RunCommand(Outcome outcome, Steps steps) {
  return RunCommand(
      std::move(outcome), [](const Outcome&) { return true; }, std::move(steps));
}

const keytext::LanguageTable* ReaderSession::PrepareLanguageTable(
    const ReaderSettings& settings, std::optional<KeyCodeFileReport>& report) {
  // Any language but Others uses the built-in table and never touches the key code file.
  if (settings.language != kLanguageOthers) return &englishTable_;

  const keytext::KeyCodeFileResult result = keytext::ReadKeyCodeFile(
      PathFromUtf8(settings.keyCodeFile), alternateTable_, hooks_.pumpEvents);
  if (result.outcome == keytext::KeyCodeFileOutcome::Read) return &alternateTable_;
  report = KeyCodeFileReport{settings.keyCodeFile, result};
  // Called before the table is returned, so the front end hears of the problem before anything is
  // sent.
  if (hooks_.keyCodeFileProblem) hooks_.keyCodeFileProblem(*report);
  // An invalid line stops the download; any other failure sends the table as it stands.
  return result.outcome == keytext::KeyCodeFileOutcome::InvalidLine ? nullptr : &alternateTable_;
}

ReaderSession::LanguageStep ReaderSession::RunLanguageStep(protocol::CommandContext& context,
                                                           const ReaderSettings& settings,
                                                           const keytext::LanguageTable* table) {
  LanguageStep step;
  if (table == nullptr) table = PrepareLanguageTable(settings, step.keyCodeFile);
  if (table) step.result = protocol::SendLanguageTable(context, *table);
  return step;
}

LanguageOutcome ReaderSession::DownloadLanguage(const ReaderSettings& settings) {
  return RunCommand(LanguageOutcome{},
                    [&](protocol::CommandContext& context, LanguageOutcome& outcome) {
                      LanguageStep step = RunLanguageStep(context, settings);
                      outcome.language = step.result;
                      outcome.keyCodeFile = std::move(step.keyCodeFile);
                    });
}

UpdateOutcome ReaderSession::Update(const ReaderSettings& settings) {
  return RunUpdate(settings, nullptr);
}

UpdateOutcome ReaderSession::Update(const ReaderSettings& settings,
                                    const keytext::LanguageTable& languageTable) {
  return RunUpdate(settings, &languageTable);
}

UpdateOutcome ReaderSession::RunUpdate(const ReaderSettings& settings,
                                       const keytext::LanguageTable* table) {
  return RunCommand(
      UpdateOutcome{}, [&](protocol::CommandContext& context, UpdateOutcome& outcome) {
        const std::array<std::string, kCardTextCount> rawTexts = RawTexts(settings);

        LanguageStep language = RunLanguageStep(context, settings, table);
        outcome.language = language.result;
        outcome.keyCodeFile = std::move(language.keyCodeFile);

        bool goOn = !readerLost_;
        for (int index = 0; goOn && index < kCardTextCount; ++index) {
          const auto slot = static_cast<std::size_t>(index);
          goOn = Record(outcome.cardTexts[slot],
                        protocol::SendCardText(context, index, rawTexts[slot]));
        }
        if (goOn)
          Record(outcome.decode, protocol::SendCardDecode(context, DecodeParametersOf(settings)));
      });
}

ReadBackOutcome ReaderSession::ReadBack() {
  return RunCommand(ReadBackOutcome{}, [&](protocol::CommandContext& context,
                                           ReadBackOutcome& outcome) {
    for (const protocol::ReadStore store : protocol::kReadStores) {
      if (readerLost_) break;
      // The decode settings are the second half of the card read: they follow only a complete
      // card-text read, on the connection it left open.
      const bool decode = store == protocol::ReadStore::CardDecode;
      const RequestResult& cardTexts = outcome.Read(protocol::ReadStore::CardText).result;
      if (decode && cardTexts != protocol::SendResult::Sent) break;
      protocol::StoreRead read = protocol::ReadStoreAnswers(
          context, store, stores_, decode ? protocol::OpenCheck::Skip : protocol::OpenCheck::Run);
      StoreReadOutcome& slot = outcome.reads[static_cast<std::size_t>(store)];
      slot.result = read.result;
      slot.answers = std::move(read.answers);
    }
    outcome.stores = stores_;
  });
}

ResendOutcome ReaderSession::Resend(const protocol::ReadBackStores& stores) {
  return RunCommand(ResendOutcome{},
                    [&](protocol::CommandContext& context, ResendOutcome& outcome) {
                      const protocol::ResendResult resend = protocol::ResendStores(context, stores);
                      outcome.result = resend.result;
                      outcome.written = resend.accepted;
                    });
}

KeysOutcome ReaderSession::ProgramKeys(int key, std::optional<std::string> upper,
                                       std::optional<std::string> lower) {
  KeysOutcome start;
  start.key = key;
  start.upperRequested = upper.has_value();
  start.lowerRequested = lower.has_value();
  const auto keyInRange = [](KeysOutcome& outcome) {
    outcome.keyOutOfRange = outcome.key < 0 || outcome.key >= protocol::kKeyCount;
    return !outcome.keyOutOfRange;
  };
  return RunCommand(
      std::move(start), keyInRange, [&](protocol::CommandContext& context, KeysOutcome& outcome) {
        const auto number = static_cast<std::uint8_t>(key);
        if (upper) {
          outcome.upper = protocol::SendKeyText(context, protocol::KeyLayer::Upper, number, *upper);
        }
        if (lower && !readerLost_) {
          outcome.lower = protocol::SendKeyText(context, protocol::KeyLayer::Lower, number, *lower);
        }
      });
}

DisplayOutcome ReaderSession::Display(const protocol::DisplayCommand& command) {
  DisplayOutcome start;
  start.action = command.action;
  return RunCommand(
      std::move(start), [&](protocol::CommandContext& context, DisplayOutcome& outcome) {
        protocol::DisplayExchange exchange = protocol::SendDisplayCommand(context, command);
        outcome.request = exchange.request;
        outcome.answer = exchange.answer;
        outcome.cursor = exchange.cursor;
        outcome.text = std::move(exchange.text);
        // Listed while the reader is still held, as the last step of the command.
        const bool refused = outcome.request == protocol::SendResult::Refused ||
                             outcome.answer == protocol::SendResult::Refused;
        outcome.refusedWhileAttached = refused && ReaderAttached();
      });
}

// Asks the system afresh and does not rely on the link's state. Under a path restriction only that
// device counts; without one, any attached interface with the reader's ids is enough.
bool ReaderSession::ReaderAttached() const {
  const HidInterfaceList present = ListHidInterfaces(*host_, vendorId_, productId_);
  const std::optional<std::string>& onlyPath = link_.RestrictedPath();
  return std::any_of(present.interfaces.begin(), present.interfaces.end(),
                     [&onlyPath](const HidInterfaceEntry& entry) {
                       return entry.isReader && (!onlyPath || entry.path == *onlyPath);
                     });
}

}  // namespace session
