#include "app/main_window_controls.h"

#include "app/display_buttons.h"
#include "app/special_keys.h"
#include "session/setting_table.h"

namespace app {

namespace {

using K = ControlKind;
using F = ControlFont;
using session::SettingEntry;
using session::SettingKind;

// A child finds its parent by name, and these constants serve both as a container's own name and
// as the parent of its children. Renaming one here therefore keeps both sides in step.
constexpr const char* kPanel = "Picture1";
constexpr const char* kLanguageFrame = "fraLanguage";
constexpr const char* kIsoFrame = "fraISO";
constexpr const char* kDecodeFrame = "fraDecodeMode";
constexpr const char* kEncryptionFrame = "fraDataEncryption";
constexpr const char* kDisplayFrame = "Frame2";
constexpr const char* kTools = kReaderToolsName;

// Edit box size of the prefix and suffix columns, of the error-message column and of the two
// delimiter boxes.
constexpr int kTextWidth = 2535;
// With the error column at x 6480 this width ends at 8055, which leaves 225 twips (15 pixels)
// before the frames at 8280.
constexpr int kErrorWidth = 1575;
constexpr int kDelimiterWidth = 3375;
// Rows of boxes are 720 twips apart, so a height of 615 leaves 105 twips, or 7 pixels, between
// them.
constexpr int kEditHeight = 615;

// The height is fixed at 255 twips, which is 17 pixels.
ControlSpec Label(std::string name, std::string parent, int x, int y, int width,
                  std::string caption) {
  // The initialiser fills ControlSpec in member order. Swapping two of its int members would still
  // compile, but would silently move or resize the controls.
  return {std::move(name), K::Label, std::move(parent), x, y, width, 255, std::move(caption)};
}

// Unlike a label, a button gets its height from the caller: the button row uses 495 twips and the
// buttons inside the language frame 315.
ControlSpec Button(std::string name, std::string parent, int x, int y, int width, int height,
                   std::string caption) {
  return {std::move(name), K::Button, std::move(parent), x, y, width, height, std::move(caption)};
}

// A card text by its send index.
const SettingEntry& CardText(int sendIndex) {
  // The access with at() throws std::out_of_range for an index beyond the table. A negative index
  // becomes a huge unsigned value in the cast and throws as well, so the -1 of a row without an
  // error text must be tested before calling.
  return session::CardTextTable().at(static_cast<std::size_t>(sendIndex));
}

// Name and character limit come from the setting's own entry, so the box cannot drift from the
// setting table. The box starts empty.
ControlSpec EditBox(const SettingEntry& text, int x, int y, int width, F font) {
  std::string name(text.control);
  ControlSpec entry{std::move(name), K::MultiLineBox, kPanel, x, y, width, kEditHeight, ""};
  entry.font = font;
  entry.limit = text.limit;
  return entry;
}

// Starts from the edit box of the same text, which guarantees the identical place and size, then
// swaps in the raw box's name and limit. The rawBox flag keeps it out of the focus chain, although
// it stands earlier in the table than its edit box.
ControlSpec RawBox(const SettingEntry& text, int x, int y, int width, F font) {
  ControlSpec entry = EditBox(text, x, y, width, font);
  entry.name = text.rawBox;
  entry.limit = text.rawLimit;
  entry.rawBox = true;
  return entry;
}

// A sentinel's box, holding the start-up sentinel.
ControlSpec SentinelBox(SettingKind kind, int track, int x, int y) {
  // The entry is looked up by kind and track, and the same entry then selects the slot in the
  // start-up settings. The text shown at start is thus the default the session itself uses, not a
  // second copy kept here. It is copied into its own string while the local settings object is
  // still alive.
  const SettingEntry& sentinel = session::SettingOf(kind, track);
  session::ReaderSettings startup = session::StartupSettings();
  std::string text = *session::SlotOf(startup, sentinel).text;
  std::string name(sentinel.control);
  ControlSpec entry{std::move(name), K::SingleLineBox, kIsoFrame, x, y, 615, 375, std::move(text)};
  entry.font = F::Large;
  entry.limit = sentinel.limit;
  return entry;
}

ControlSpec List(const SettingEntry& setting, int y) {
  std::string name(setting.control);
  ControlSpec entry{std::move(name), K::List, kDecodeFrame, 1440, y, 1935, 360, ""};
  entry.font = F::Large;
  return entry;
}

// The name of the option array of a setting chosen with options.
std::string OptionArray(SettingKind kind) {
  // The setting's entry names the whole array, and ArrayElementName adds the suffix for the single
  // buttons.
  return std::string(session::SettingOf(kind, 0).control);
}

// The caption of a setting's option `index`.
std::string OptionCaption(SettingKind kind, int index) {
  return std::string(session::SettingOf(kind, 0).choices[static_cast<std::size_t>(index)]);
}

// The index serves twice: as the suffix of the object name and as the stored array position. For
// the language options it is the session's language constant, so the position in the array
// identifies the choice.
ControlSpec Option(std::string arrayName, int index, std::string parent, int x, int y, int width,
                   std::string caption) {
  // The array name is only read here, while parent and caption are moved into the entry and must
  // not be used afterwards.
  ControlSpec entry{ArrayElementName(arrayName, index),
                    K::Option,
                    std::move(parent),
                    x,
                    y,
                    width,
                    255,
                    std::move(caption)};
  entry.index = index;
  return entry;
}

// The raw boxes lie beneath the edit boxes at the same place; they come first so the edit boxes
// cover them.
void AddCardTextBoxes(std::vector<ControlSpec>& controls) {
  // The card texts of a row of boxes by send index; error -1 on the "Package:" row.
  struct Row {
    // These are positions in the card text table, not coordinates; only y is in twips.
    int prefix;
    int suffix;
    // Tested against 0 in both passes below, because CardText would throw on -1.
    int error;
    int y;
  };
  // Prefix and suffix take the even and odd indexes 0 to 7, and the errors of the three track rows
  // take 10 to 12. The remaining 8 and 9 are the two delimiters, so the indexes 0 to 12 are each
  // used once.
  const Row rows[] = {{0, 1, -1, 600}, {2, 3, 10, 1320}, {4, 5, 11, 2040}, {6, 7, 12, 2760}};
  const SettingEntry& goodDelimiter = CardText(8);
  const SettingEntry& failedDelimiter = CardText(9);
  for (const Row& row : rows) {
    // This first pass adds nothing but raw boxes. Merging it with the second pass would still keep
    // each pair in order, but raw boxes would then be mixed in among the labels and edit boxes.
    controls.push_back(RawBox(CardText(row.prefix), 1200, row.y, kTextWidth, F::Large));
    controls.push_back(RawBox(CardText(row.suffix), 3840, row.y, kTextWidth, F::Large));
    if (row.error >= 0) {
      controls.push_back(RawBox(CardText(row.error), 6480, row.y, kErrorWidth, F::Standard));
    }
  }
  // The two delimiter boxes span 1200 to 4575 and 4680 to 8055, so the right one ends level with
  // the error column.
  controls.push_back(RawBox(goodDelimiter, 1200, 3960, kDelimiterWidth, F::Standard));
  controls.push_back(RawBox(failedDelimiter, 4680, 3960, kDelimiterWidth, F::Standard));

  controls.push_back(Label("lblPrefix", kPanel, 2160, 240, 855, "Prefix"));
  controls.push_back(Label("lblSuffix", kPanel, 4560, 240, 855, "Suffix"));
  // Placed lower than the other two headings because the first row has no error box: the label
  // ends at 1095, above the first error box at 1320.
  controls.push_back(Label("lblErrorMessage", kPanel, 6600, 840, 1335, "Error Message"));
  const char* rowLabels[] = {"Package:", "TK1:", "TK2:", "TK3:"};
  const char* rowLabelNames[] = {"lblPackage", "lblTK1", "lblTK2", "lblTK3"};
  // The count 4 ties rows, rowLabels and rowLabelNames together; a new row needs an entry in all
  // three. For example, r = 1 gives the label "TK1:" at y 1320 and the edit boxes of the card
  // texts 2, 3 and 10.
  for (int r = 0; r < 4; ++r) {
    const Row& row = rows[r];
    controls.push_back(Label(rowLabelNames[r], kPanel, 240, row.y, 855, rowLabels[r]));
    controls.push_back(EditBox(CardText(row.prefix), 1200, row.y, kTextWidth, F::Large));
    controls.push_back(EditBox(CardText(row.suffix), 3840, row.y, kTextWidth, F::Large));
    if (row.error >= 0) {
      controls.push_back(EditBox(CardText(row.error), 6480, row.y, kErrorWidth, F::Standard));
    }
  }
  controls.push_back(Label("lblSucceed", kPanel, 1920, 3600, 855, "Succeed:"));
  controls.push_back(Label("lblFailed", kPanel, 5760, 3600, 855, "Failed:"));
  controls.push_back(Label("lblDelimiter", kPanel, 240, 3960, 915, "Delimiter:"));
  controls.push_back(EditBox(goodDelimiter, 1200, 3960, kDelimiterWidth, F::Standard));
  controls.push_back(EditBox(failedDelimiter, 4680, 3960, kDelimiterWidth, F::Standard));
}

void AddInformationLine(std::vector<ControlSpec>& controls) {
  controls.push_back(Label("lblLog", kPanel, 240, 4800, 855, "Log::"));
  ControlSpec info{"info", K::SingleLineBox, kPanel, 1200, 4800, 6855, 1095, ""};
  info.font = F::Large;
  info.backColor = 0xE0E0E0;
  // Dark on the fixed grey in every colour scheme, and when the line is disabled: it is the one
  // text that says what happened.
  info.foreColor = 0x000000;
  controls.push_back(info);
}

void AddLanguageFrame(std::vector<ControlSpec>& controls) {
  controls.push_back({kLanguageFrame, K::Frame, kPanel, 8280, 120, 3615, 1455, "Language"});
  const std::string language = OptionArray(SettingKind::LanguageTable);
  ControlSpec english =
      Option(language, session::kLanguageEnglish, kLanguageFrame, 240, 360, 1335,
             OptionCaption(SettingKind::LanguageTable, session::kLanguageEnglish));
  english.checked = true;
  controls.push_back(english);
  controls.push_back(Option(language, session::kLanguageOthers, kLanguageFrame, 1800, 360, 1335,
                            OptionCaption(SettingKind::LanguageTable, session::kLanguageOthers)));
  ControlSpec keyFile{"txtKeyFile", K::PathBox, kLanguageFrame, 240, 690, 3135, 315, ""};
  keyFile.tagX = true;
  keyFile.enabled = false;
  controls.push_back(keyFile);
  ControlSpec select = Button("Command15", kLanguageFrame, 2160, 1065, 1215, 315, "Select...");
  select.tagX = true;
  select.enabled = false;
  controls.push_back(select);
  ControlSpec download = Button("DownLanguage", kLanguageFrame, 240, 1065, 1215, 315, "Update");
  download.visible = false;
  controls.push_back(download);
}

void AddIsoFrame(std::vector<ControlSpec>& controls) {
  controls.push_back({kIsoFrame, K::Frame, kPanel, 8280, 1680, 3615, 1575, "ISO"});
  controls.push_back(Label("lblIsoTK1", kIsoFrame, 1080, 300, 615, "TK1"));
  controls.push_back(Label("lblIsoTK2", kIsoFrame, 1920, 300, 615, "TK2"));
  controls.push_back(Label("lblIsoTK3", kIsoFrame, 2760, 300, 615, "TK3"));
  controls.push_back(Label("lblSS", kIsoFrame, 240, 660, 615, "SS:"));
  const int columns[] = {1080, 1920, 2760};
  // The columns array is indexed by track and must hold at least kTrackCount entries. The three
  // start sentinels are added before the end sentinels, so the focus moves along a row rather than
  // down a column.
  for (int track = 0; track < session::kTrackCount; ++track) {
    controls.push_back(SentinelBox(SettingKind::StartSentinel, track, columns[track], 600));
  }
  controls.push_back(Label("lblES", kIsoFrame, 240, 1140, 615, "ES:"));
  for (int track = 0; track < session::kTrackCount; ++track) {
    controls.push_back(SentinelBox(SettingKind::EndSentinel, track, columns[track], 1080));
  }
}

void AddDecodeFrame(std::vector<ControlSpec>& controls) {
  controls.push_back({kDecodeFrame, K::Frame, kPanel, 8280, 3360, 3615, 2655, "Decode Mode"});
  // Each list after its caption, a row apart.
  const auto list = [&](SettingKind kind, int track, int y, int labelWidth, std::string caption) {
    const SettingEntry& setting = session::SettingOf(kind, track);
    controls.push_back(
        Label(std::string(setting.label), kDecodeFrame, 240, y + 60, labelWidth, caption));
    controls.push_back(List(setting, y));
  };
  list(SettingKind::TrackMode, 0, 360, 1095, "TK1:");
  list(SettingKind::TrackMode, 1, 900, 1095, "TK2:");
  list(SettingKind::TrackMode, 2, 1440, 1095, "TK3:");
  list(SettingKind::OutputOrder, 0, 1980, 1215, "Output Order:");
}

// Within each of the two groups the buttons are 1680 apart, leaving 105 between them. The last one
// ends at 11895, level with the right edge of the frames (8280 + 3615).
void AddButtonRow(std::vector<ControlSpec>& controls) {
  controls.push_back(Button("Command14", kPanel, 1200, 6120, 1575, 495, "Refresh"));
  controls.push_back(Button("Command12", kPanel, 2880, 6120, 1575, 495, "Load Settings..."));
  controls.push_back(Button("Command11", kPanel, 4560, 6120, 1575, 495, "Save Settings..."));
  controls.push_back(Button("Command_card", kPanel, 6240, 6120, 1575, 495, "Update"));
  controls.push_back(Button("Command16", kPanel, 8640, 6120, 1575, 495, "ASCII Table..."));
  controls.push_back(Button("Command13", kPanel, 10320, 6120, 1575, 495, "Exit"));
  // Fits to the left of the row, from 360 to 1095. It stays in the table without a caption and
  // starts invisible.
  ControlSpec hidden = Button("Command17", kPanel, 360, 6120, 735, 495, "");
  hidden.visible = false;
  controls.push_back(hidden);
}

// The controls of the reader tools window carry no geometry: that window places them with its
// layouts.
ControlSpec Tool(std::string name, K kind, std::string parent, std::string caption) {
  // The four zeros are x, y, width and height.
  return {std::move(name), kind, std::move(parent), 0, 0, 0, 0, std::move(caption)};
}

// Adds only the character limit. Whether the text has a valid value or range is not checked by the
// table.
ControlSpec ToolBox(std::string name, K kind, std::string parent, std::size_t limit) {
  ControlSpec entry = Tool(std::move(name), kind, std::move(parent), "");
  entry.limit = limit;
  return entry;
}

void AddEncryptionFrame(std::vector<ControlSpec>& controls) {
  controls.push_back(Tool(kEncryptionFrame, K::Frame, kTools, "Data Encryption"));
  const std::string options = OptionArray(SettingKind::EncryptEnabled);
  ControlSpec yes = Tool(ArrayElementName(options, 1), K::Option, kEncryptionFrame,
                         OptionCaption(SettingKind::EncryptEnabled, 1));
  yes.index = 1;
  controls.push_back(yes);
  ControlSpec no = Tool(ArrayElementName(options, 0), K::Option, kEncryptionFrame,
                        OptionCaption(SettingKind::EncryptEnabled, 0));
  no.index = 0;
  no.checked = true;
  controls.push_back(no);
  controls.push_back(
      Tool("lblEncryptionKey", K::Label, kEncryptionFrame, "Encrption Key (16 chars):"));
  const SettingEntry& keySetting = session::SettingOf(SettingKind::EncryptionKey, 0);
  ControlSpec key = ToolBox(std::string(keySetting.control), K::SingleLineBox, kEncryptionFrame,
                            keySetting.limit);
  key.font = F::Large;
  controls.push_back(key);
  // The key is shown masked; this check box shows it in the clear while it is checked.
  controls.push_back(Tool("chkShowEncryptionKey", K::CheckBox, kEncryptionFrame, "Show key"));
}

// Key numbers, layer texts and special keys.
void AddKeyProgrammingPanel(std::vector<ControlSpec>& controls) {
  controls.push_back(Tool("lblKeyNumber", K::Label, kTools, "鍵號"));
  for (int index = 0; index < 128; ++index) {
    ControlSpec option =
        Tool(ArrayElementName("Option1", index), K::Option, kTools, std::to_string(index));
    option.index = index;
    // SelectedKey starts at 0, and the grid shows it.
    option.checked = index == 0;
    controls.push_back(option);
  }

  controls.push_back(Tool("lblLayerUp", K::Label, kTools, "第2層"));
  ControlSpec checkUp = Tool("Checkup", K::CheckBox, kTools, "");
  checkUp.checked = true;
  controls.push_back(checkUp);
  controls.push_back(ToolBox("TextUp", K::MultiLineBox, kTools, 127));
  controls.push_back(Tool("lblLayerDown", K::Label, kTools, "第1層"));
  ControlSpec checkDown = Tool("Checkdown", K::CheckBox, kTools, "");
  checkDown.checked = true;
  controls.push_back(checkDown);
  controls.push_back(ToolBox("TextDown", K::MultiLineBox, kTools, 127));

  controls.push_back(Tool("Command3", K::Button, kTools, "鍵盤編程"));
  controls.push_back(Tool("Command5", K::Button, kTools, "清空"));

  // Each group of special keys after its caption.
  for (const SpecialKeyGroup group : kSpecialKeyGroups) {
    const SpecialKeyGroupSpan span = SpanOf(group);
    controls.push_back(Tool(span.label, K::Label, kTools, span.caption));
    for (int index = span.first; index < span.end; ++index) {
      ControlSpec key = Tool(ArrayElementName(kSpecialKeyArray, index), K::Button, kTools,
                             std::string(kSpecialKeys[static_cast<std::size_t>(index)].caption));
      key.index = index;
      controls.push_back(key);
    }
  }
}

void AddReadBackButtons(std::vector<ControlSpec>& controls) {
  controls.push_back(Tool("UpLoad_Button", K::Button, kTools, "讀取編程數據"));
  ControlSpec downloadAll = Tool("DownLoad_All", K::Button, kTools, "全部下載");
  // Disabled from the start because there is nothing to write before a complete read-back.
  // SetControlsEnabled leaves the decision on this button to the FollowReader call that it makes
  // after its own loop.
  downloadAll.enabled = false;
  controls.push_back(downloadAll);
}

void AddDisplayPanel(std::vector<ControlSpec>& controls) {
  controls.push_back(Tool(kDisplayFrame, K::Frame, kTools, ""));
  auto displayButton = [&](DisplayButton button) {
    controls.push_back(
        Tool(EntryOf(button).name, K::Button, kDisplayFrame, EntryOf(button).caption));
  };
  displayButton(DisplayButton::Clear);
  controls.push_back(Tool("Label23", K::Label, kDisplayFrame, "行位置(0~1)"));
  controls.push_back(Tool("Label25", K::Label, kDisplayFrame, "列位置(0~19)"));
  controls.push_back(ToolBox("Text_Row", K::SingleLineBox, kDisplayFrame, 1));
  controls.push_back(ToolBox("Text_Line", K::SingleLineBox, kDisplayFrame, 2));
  displayButton(DisplayButton::SetCursor);
  displayButton(DisplayButton::ReadCursor);
  controls.push_back(ToolBox("Text_Lcd_Data", K::MultiLineBox, kDisplayFrame, 40));
  displayButton(DisplayButton::WriteText);
  displayButton(DisplayButton::ReadText);
  displayButton(DisplayButton::BacklightOn);
  displayButton(DisplayButton::BacklightOff);
}

}  // namespace

// The suffix is the plain decimal index without padding, so "Command2" and 7 give "Command2_7".
// Code that finds an array element by name depends on this form.
std::string ArrayElementName(const std::string& arrayName, int index) {
  return arrayName + "_" + std::to_string(index);
}

// Builds a fresh vector on each call, so a caller may change its copy freely.
std::vector<ControlSpec> MainWindowControls() {
  std::vector<ControlSpec> controls;
  // The covering panel is as large as the design made it; the window shows its top-left part.
  controls.push_back({kPanel, K::Panel, "", 0, 0, 14175, 6735, ""});
  // Must follow the panel, which is the parent of these boxes.
  AddCardTextBoxes(controls);
  AddInformationLine(controls);
  AddLanguageFrame(controls);
  AddIsoFrame(controls);
  AddDecodeFrame(controls);
  AddButtonRow(controls);
  // From here on the controls belong to the reader tools window. Their outermost parent is
  // kReaderToolsName, which has no entry of its own in this table.
  AddEncryptionFrame(controls);
  AddKeyProgrammingPanel(controls);
  AddReadBackButtons(controls);
  AddDisplayPanel(controls);
  return controls;
}

}  // namespace app
