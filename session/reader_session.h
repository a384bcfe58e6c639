#pragma once

// The reader session: the one owner of the HID access, the reader connection and the command
// buffer, and the one place that knows the order of every reader command. Front ends hand in
// their waits and event pumping as hooks and phrase the outcomes for their users.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fileio/file_lock.h"
#include "hidhost/hid_host.h"
#include "keytext/language_tables.h"
#include "readerlink/reader_connection.h"
#include "session/reader_settings.h"
#include "session/session_outcomes.h"

namespace session {

struct SessionHooks {
  // The wait before each open attempt of the reader search; none: no wait.
  readerlink::DelayFunction delay;
  // Runs before each line of a key code file is read, so a window can repaint.
  std::function<void()> pumpEvents;
  // Told as soon as the key code file fails to read cleanly, before the download goes on (or,
  // for an invalid line, is given up).
  std::function<void(const KeyCodeFileReport&)> keyCodeFileProblem;
  // How long a command waits for the reader while another command holds it (ReaderHold), and how.
  fileio::LockWait readerWait;
};

class ReaderHold;

// Every command holds the reader (ReaderHold) from before its first request to after its last;
// when another command holds it all through hooks.readerWait, the command attempts nothing and its
// outcome says readerBusy.
class ReaderSession {
 public:
  ReaderSession(std::shared_ptr<hidhost::HidHost> host, SessionHooks hooks, std::uint16_t vendorId,
                std::uint16_t productId);
  ReaderSession(const ReaderSession&) = delete;
  ReaderSession& operator=(const ReaderSession&) = delete;

  // The connect step: resets the connection and searches for the reader; on success creates the
  // command buffer.
  ConnectOutcome Connect();
  // The same, restricted to one interface: this and every later reopen consider only `path`.
  ConnectOutcome ConnectPath(const std::string& path);
  // Releases the connection (the program is ending).
  void Release();

  // The reader a command holds: the chosen interface, or the one the latest search opened; empty
  // when there is none.
  const std::string& ReaderPath() const;
  // The longest a command waits for the reader while another command holds it.
  std::chrono::milliseconds ReaderWaitLimit() const { return hooks_.readerWait.limit; }

  // Whether a connect step has found the reader, so that commands may run.
  bool HasCommandBuffer() const { return commandBuffer_.has_value(); }
  // Whether the reader counts as found: the latest connect step that ran found it, and since
  // then no command lost it and it was not pulled out (LoseReader).
  bool ReaderFound() const { return readerFound_; }
  // The reader was pulled out: the connection is let go, and the reader no longer counts as
  // found. The command buffer stays, as after a lost reader.
  void LoseReader();
  // Whether the reader (the chosen interface, when one was chosen) is among the attached ones.
  // Each interface is opened query-only to be examined; nothing is sent.
  bool ReaderAttached() const;
  std::uint16_t VendorId() const { return vendorId_; }
  std::uint16_t ProductId() const { return productId_; }
  const std::vector<std::uint8_t>* CommandBuffer() const;
  readerlink::ReaderLink& Link() { return link_; }

  // "Update": the language table (for "Others" read from the key code file first), the thirteen
  // card texts in send order, then the decode settings. A refused request ends only its own
  // sender; once the reader cannot be found again nothing more is attempted.
  UpdateOutcome Update(const ReaderSettings& settings);
  // The same with the keyboard layout table read and checked before (CheckUpdateFiles): the
  // table sent is `languageTable`, and the key code file is not read again, so what was checked
  // is what is sent.
  UpdateOutcome Update(const ReaderSettings& settings, const keytext::LanguageTable& languageTable);
  // The language table download on its own.
  LanguageOutcome DownloadLanguage(const ReaderSettings& settings);

  // Reads the reader's programmed data into the session's stores, in this order: lower-layer key
  // texts (0x60, 20 answers), upper-layer key texts (0x70, 20), language table (0x80, 4), card
  // texts (0x90, 8) and, when those all arrived, the decode settings (0xA0, 1, without a second
  // open check). A refused request or answer ends only its own read; the next read reopens the
  // reader. Once the reader cannot be found again nothing more is attempted. Rows a read did not
  // reach keep what they held.
  ReadBackOutcome ReadBack();
  // Writes stores back to the reader: the 53 reports byte for byte, in store order. Hand it only
  // the stores of a complete read-back (ReadBackOutcome::CompleteStores), from this reader or
  // another one, to clone it. There is no open check: after a refused request the connection
  // stays closed until another command or a connect step reopens it. The first refused report
  // ends the re-send, so the reader may then hold a mix of old and written data.
  ResendOutcome Resend(const protocol::ReadBackStores& stores);
  // Programs the texts of key `key` (0 to 127): the upper layer first when `upper` is given, then
  // the lower layer when `lower` is given. The texts go as written (bytes in the single-byte code
  // page, line breaks as CR LF), cut to 127 bytes. A refused layer does not stop the other one.
  KeysOutcome ProgramKeys(int key, std::optional<std::string> upper,
                          std::optional<std::string> lower);
  // One display command; the two reads bring back the cursor or the displayed text. The frame is
  // built over what the command buffer last held (nothing is cleared). After a refusal the
  // attached interfaces are listed (nothing is opened for use or sent) to tell a reader that
  // refused the request from one that was unplugged.
  DisplayOutcome Display(const protocol::DisplayCommand& command);

  // The read-back stores as the latest read-backs left them (zeros before the first).
  const protocol::ReadBackStores& Stores() const { return stores_; }

  // The two layout tables; the alternate one holds what the key code file last put in.
  const keytext::LanguageTable& EnglishTable() const { return englishTable_; }
  const keytext::LanguageTable& AlternateTable() const { return alternateTable_; }

 private:
  struct LanguageStep {
    RequestResult result;
    std::optional<KeyCodeFileReport> keyCodeFile;
  };

  ConnectOutcome RunConnect();
  // The selected table, reading the key code file for "Others"; null after an invalid line.
  const keytext::LanguageTable* PrepareLanguageTable(const ReaderSettings& settings,
                                                     std::optional<KeyCodeFileReport>& report);
  // Sends `table`, or when it is null the table PrepareLanguageTable gives.
  LanguageStep RunLanguageStep(const ReaderSettings& settings,
                               const keytext::LanguageTable* table = nullptr);
  UpdateOutcome RunUpdate(const ReaderSettings& settings, const keytext::LanguageTable* table);
  protocol::CommandContext Context();
  // The hold of ReaderPath() for the command that starts.
  ReaderHold HoldReader();

  SessionHooks hooks_;
  std::shared_ptr<hidhost::HidHost> host_;
  std::uint16_t vendorId_;
  std::uint16_t productId_;
  readerlink::ReaderLink link_;
  std::optional<std::vector<std::uint8_t>> commandBuffer_;
  keytext::LanguageTable englishTable_{};
  keytext::LanguageTable alternateTable_{};
  protocol::ReadBackStores stores_;
  // Set by the open check of the running command when the reader is gone.
  bool readerLost_ = false;
  bool readerFound_ = false;
};

}  // namespace session
