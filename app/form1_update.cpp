// "Update": the card-output settings and the language table into the reader.

#include <QAbstractButton>
#include <QComboBox>

#include "app/busy_cursor.h"
#include "app/form1_controls.h"
#include "app/form1_selvor.h"
#include "keytext/key_token.h"
#include "protocol/update_sequence.h"

namespace app {

namespace {

// The setting indices in the order "Update" converts their edit boxes: prefixes and suffixes,
// the three error messages, then the two delimiters.
constexpr std::array<std::size_t, protocol::kCardTextCount> kConversionOrder{
    0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 8, 9};

}  // namespace

void Form1Selvor::WireUpdate() {
  connect(ControlAs<QAbstractButton>("Command_card"), &QAbstractButton::clicked, this,
          [this] { RunReaderCommand([this] { UpdateReaderSettings(); }); });
}

void Form1Selvor::UpdateReaderSettings() {
  const std::array<std::string, protocol::kCardTextCount> rawTexts = ConvertEditBoxes();

  protocol::UpdateResults results;
  results.language = RunLanguageDownload();
  // A lost reader has been reported once, with the window in its "reader not found" state.
  if (readerLostInCommand_) return;
  {
    const BusyCursor hourglass;
    SetInfo(QString());
    protocol::CommandContext context = ReaderCommandContext();
    protocol::SendCardSettings(context, rawTexts, CurrentDecodeSettings(), results);
  }
  if (readerLostInCommand_) return;
  ReportOutcome(protocol::DescribeUpdate(results));
}

std::array<std::string, protocol::kCardTextCount> Form1Selvor::ConvertEditBoxes() {
  const std::vector<EditBoxPair>& pairs = EditBoxPairs();
  for (const std::size_t index : kConversionOrder) {
    ClassicTextBox* raw = TextBox(pairs[index].rawBox);
    raw->SetText(TextBox(pairs[index].editBox)->Text());
    raw->SetText(keytext::ConvertEditBox(raw->Text()));
  }
  // What is sent is what the raw boxes hold, cut to their limits.
  std::array<std::string, protocol::kCardTextCount> rawTexts;
  for (std::size_t index = 0; index < rawTexts.size(); ++index) {
    rawTexts[index] = TextBox(pairs[index].rawBox)->Text();
  }
  return rawTexts;
}

protocol::DecodeSettings Form1Selvor::CurrentDecodeSettings() const {
  const auto selection = [this](const char* list) {
    return ControlAs<QComboBox>(list)->currentIndex();
  };
  const auto text = [this](const char* box) { return TextBox(box)->Text(); };
  protocol::DecodeSettings settings;
  settings.tk1Mode = selection("tk1_mode");
  settings.tk2Mode = selection("tk2_mode");
  settings.tk3Mode = selection("tk3_mode");
  settings.tk1Ss = text("tk1_ss");
  settings.tk1Es = text("tk1_es");
  settings.tk2Ss = text("tk2_ss");
  settings.tk2Es = text("tk2_es");
  settings.tk3Ss = text("tk3_ss");
  settings.tk3Es = text("tk3_es");
  settings.outputOrder = selection("output_order");
  return settings;
}

}  // namespace app
