#include "session/update_typing_table.h"

#include "keytext/key_code_file.h"
#include "session/utf8_path.h"

namespace session {

UpdateTypingTable TypingTableOfUpdate(const ReaderSettings& settings) {
  keytext::LanguageTable english{};
  keytext::LanguageTable alternate{};
  keytext::FillLanguageTables(english, alternate);
  UpdateTypingTable typing;
  if (settings.language != kLanguageOthers) {
    typing.table = english;
    return typing;
  }
  typing.source = TypingTableSource::KeyCodeFile;
  const keytext::KeyCodeFileResult read =
      keytext::ReadKeyCodeFile(PathFromUtf8(settings.keyCodeFile), alternate, {});
  if (read.outcome != keytext::KeyCodeFileOutcome::Read) {
    typing.keyCodeFile = KeyCodeFileReport{settings.keyCodeFile, read};
  }
  // As ReaderSession::PrepareLanguageTable: an invalid line stops the download, any other
  // failure sends the table as it stands.
  if (read.outcome != keytext::KeyCodeFileOutcome::InvalidLine) typing.table = alternate;
  return typing;
}

}  // namespace session
