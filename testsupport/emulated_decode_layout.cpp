#include "testsupport/emulated_decode_layout.h"

#include "readersim/reader_wire.h"

namespace testsupport {

int EmulatedDecodeByte(session::SettingKind kind, int track) {
  const auto t = static_cast<std::size_t>(track);
  switch (kind) {
    case session::SettingKind::TrackMode:
      return static_cast<int>(readersim::kDecodeModeBase + t);
    case session::SettingKind::StartSentinel:
      return static_cast<int>(readersim::kDecodeStartSentinelBase + 2 * t);
    case session::SettingKind::EndSentinel:
      return static_cast<int>(readersim::kDecodeEndSentinelBase + 2 * t);
    case session::SettingKind::OutputOrder:
      return static_cast<int>(readersim::kDecodeOutputOrder);
    case session::SettingKind::CardText:
    case session::SettingKind::LanguageTable:
    case session::SettingKind::EncryptEnabled:
    case session::SettingKind::EncryptionKey:
      return -1;
  }
  return -1;
}

std::size_t EmulatedDecodeLength() {
  return readersim::kDecodeSettingsLength;
}

}  // namespace testsupport
