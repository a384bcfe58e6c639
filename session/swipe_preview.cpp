#include "session/swipe_preview.h"

#include <algorithm>

#include "keytext/key_code_file.h"
#include "protocol/read_back_contents.h"
#include "session/utf8_path.h"

namespace session {

std::u32string PreviewPart::Typed() const {
  std::u32string text;
  for (const typing::TypedByte& byte : bytes) text += byte.typed;
  return text;
}

bool SwipePreview::AllRight() const {
  return std::all_of(parts.begin(), parts.end(), [](const PreviewPart& part) {
    return std::all_of(part.bytes.begin(), part.bytes.end(),
                       [](const typing::TypedByte& byte) { return byte.right; });
  });
}

SwipePreview PreviewSwipe(const std::vector<SwipePart>& parts, const keytext::LanguageTable& table,
                          typing::HostLayout& layout) {
  // One run of presses, so that a dead key at the end of one part meets the next part's key as
  // it would on the host.
  std::vector<typing::ByteKeys> keys;
  for (const SwipePart& part : parts) {
    const std::vector<typing::ByteKeys> partKeys = typing::Keystrokes(part.bytes, table);
    keys.insert(keys.end(), partKeys.begin(), partKeys.end());
  }
  std::vector<typing::TypedByte> typed = typing::TypeOnHost(keys, layout);
  SwipePreview preview;
  preview.layout = layout.Name();
  std::size_t next = 0;
  for (const SwipePart& part : parts) {
    PreviewPart shown{part, {}};
    for (std::size_t at = 0; at < part.bytes.size(); ++at)
      shown.bytes.push_back(std::move(typed[next++]));
    preview.typed += shown.Typed();
    preview.parts.push_back(std::move(shown));
  }
  preview.presses = typing::PressesOf(keys);
  // The host's result per press, as PreviewOfPresses gives it, from the same run.
  preview.typedKeys = layout.Type(preview.presses);
  return preview;
}

SwipePreview PreviewOfPresses(std::span<const typing::KeyPress> presses,
                              typing::HostLayout& layout) {
  SwipePreview preview;
  preview.layout = layout.Name();
  preview.presses.assign(presses.begin(), presses.end());
  preview.typedKeys = layout.Type(presses);
  preview.typed = typing::TextOf(preview.typedKeys);
  return preview;
}

TypingFiles CheckTypingFiles(const std::optional<std::filesystem::path>& settingsFile,
                             const std::optional<std::string>& keyCodeFile) {
  TypingFiles typing;
  if (settingsFile) {
    typing.files = CheckUpdateFiles(*settingsFile, keyCodeFile);
    if (typing.files.result == UpdateFilesResult::KeyCodeFileNotNamed) {
      keytext::LanguageTable english{};
      keytext::FillLanguageTables(english, typing.files.languageTable);
      typing.files.result = UpdateFilesResult::Ready;
      typing.source = TypingTableSource::BuiltInGerman;
    } else if (typing.files.settings.language == kLanguageOthers) {
      typing.source = TypingTableSource::KeyCodeFile;
    }
    return typing;
  }
  typing.files.settings = StartupSettings();
  keytext::LanguageTable alternate{};
  keytext::FillLanguageTables(typing.files.languageTable, alternate);
  if (!keyCodeFile) return typing;
  typing.files.settings.language = kLanguageOthers;
  typing.files.settings.keyCodeFile = *keyCodeFile;
  typing.source = TypingTableSource::KeyCodeFile;
  const keytext::KeyCodeFileResult read =
      keytext::ReadKeyCodeFile(PathFromUtf8(*keyCodeFile), alternate, {});
  if (read.outcome != keytext::KeyCodeFileOutcome::Read) {
    typing.files.result = UpdateFilesResult::KeyCodeFileFailed;
    typing.files.keyCodeFile = KeyCodeFileReport{*keyCodeFile, read};
    return typing;
  }
  typing.files.languageTable = alternate;
  return typing;
}

HeldTypingTable TypingTableOf(const protocol::ReadBackStores& stores) {
  HeldTypingTable held;
  keytext::LanguageTable english{};
  keytext::LanguageTable german{};
  keytext::FillLanguageTables(english, german);
  const protocol::LanguageTableBytes bytes = protocol::HeldLanguageTable(stores);
  std::copy(bytes.begin(), bytes.end(), held.table.begin());
  if (bytes == protocol::SentLanguageTable(english)) {
    held.source = TypingTableSource::English;
  } else if (bytes == protocol::SentLanguageTable(german)) {
    held.source = TypingTableSource::BuiltInGerman;
  }
  return held;
}

}  // namespace session
