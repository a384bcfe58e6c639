/*
 * Pairs one set of settings with the frames expected for it: four language chunks, thirteen texts
 * and one decode frame. The expected texts are spelled out by hand rather than run through the
 * token conversion, so an error there shows up as a difference. A change to the sample settings
 * needs the matching frame changed too.
 */
#include "testsupport/update_fixture.h"

#include <algorithm>

namespace testsupport {

session::ReaderSettings SampleUpdateSettings() {
  session::ReaderSettings settings = session::StartupSettings();
  settings.texts[0] = "<STX>";
  settings.texts[2] = "T1<CR>";
  settings.texts[3] = "a<SP>b";
  // 32 characters: the edit limit cuts the last token to "<SP", which is then sent as written.
  settings.texts[5] = "<CR><CR><CR><CR><CR><CR><CR><SP>";
  settings.texts[8] = "OK<CR>";
  settings.texts[9] = "<0x07>";
  settings.texts[12] = "E3";
  settings.trackModes = {0, 1, 2};
  settings.startSentinels = {"%", "B", ";"};
  settings.endSentinels = {"?", "", "!"};
  settings.outputOrder = 4;
  return settings;
}

Bytes LanguageFrame(const keytext::LanguageTable& table, int chunk) {
  Bytes frame(131, 0);
  frame[1] = 0x30;
  frame[2] = static_cast<std::uint8_t>(chunk);
  // Chunk 3 copies entries 384 to 511, so the table must hold at least 512.
  std::copy_n(table.begin() + chunk * 128, 128, frame.begin() + 3);
  return frame;
}

std::vector<Bytes> SampleUpdateFrames() {
  keytext::LanguageTable english{};
  keytext::LanguageTable alternate{};
  keytext::FillLanguageTables(english, alternate);
  std::vector<Bytes> frames;
  for (int chunk = 0; chunk < 4; ++chunk) frames.push_back(LanguageFrame(english, chunk));
  frames.push_back(Frame131({0, 0x40, 0, 5}, "<STX>"));
  // An empty text still gets its frame, with length 0.
  frames.push_back(Frame131({0, 0x40, 1, 0}));
  frames.push_back(Frame131({0, 0x40, 2, 4}, "T1\r\n"));
  frames.push_back(Frame131({0, 0x40, 3, 3}, "a b"));
  frames.push_back(Frame131({0, 0x40, 4, 0}));
  // Seven "<CR>" tokens take 28 characters and the cut leaves 3 of the last token. Each token
  // becomes two bytes, hence 14 + 3 = 17.
  frames.push_back(Frame131({0, 0x40, 5, 17}, "\r\n\r\n\r\n\r\n\r\n\r\n\r\n<SP"));
  frames.push_back(Frame131({0, 0x40, 6, 0}));
  frames.push_back(Frame131({0, 0x40, 7, 0}));
  frames.push_back(Frame131({0, 0x40, 8, 4}, "OK\r\n"));
  frames.push_back(Frame131({0, 0x40, 9, 6}, "<0x07>"));
  frames.push_back(Frame131({0, 0x40, 10, 0}));
  frames.push_back(Frame131({0, 0x40, 11, 0}));
  frames.push_back(Frame131({0, 0x40, 12, 2}, "E3"));
  // Three track modes, then a start and end sentinel for each track, then the output order. The
  // empty end sentinel of the second track is sent as 0.
  frames.push_back(Frame131({0, 0x50, 0, 0, 1, 2, '%', '?', 'B', 0, ';', '!', 4}));
  return frames;
}

}  // namespace testsupport
