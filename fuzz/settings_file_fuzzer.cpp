// Settings files: whatever a file holds, the settings it loads save to a file that loads
// completely and saves again to the same bytes, and loading it gives the same settings.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_support.h"
#include "session/settings_file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  session::ReaderSettings loaded = session::StartupSettings();
  session::LoadSettingsFile(fuzz::WriteScratchFile(std::span(data, size)), loaded);

  const std::string saved = session::FormatSettingsFile(loaded);
  session::ReaderSettings reloaded = session::StartupSettings();
  const session::SettingsFileLoad load =
      session::LoadSettingsFile(fuzz::WriteScratchFile(saved), reloaded);
  fuzz::Require(!load.readError, "a saved settings file cannot be read");
  fuzz::Require(!load.stop, "a saved settings file stops loading part-way");
  fuzz::Require(reloaded == loaded, "a saved settings file loads other settings");
  fuzz::Require(session::FormatSettingsFile(reloaded) == saved,
                "save, load and save give another file");
  return 0;
}
