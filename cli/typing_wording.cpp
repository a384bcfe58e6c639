/*
 * Puts the outcome of typing into words and JSON. PrintPreview and ReportPreview walk the same
 * session::SwipePreview, part by part and byte by byte, and pick out the bytes whose `right` is
 * false; the first words them through KeysWording and WrongWording, the second through WrongJson.
 * OpenLayoutOption stands apart: it returns only a layout that opened and otherwise throws a
 * CommandFailure. No state is kept between calls.
 */
#include "cli/typing_wording.h"

#include <climits>
#include <cstdio>
#include <cuchar>
#include <cwchar>

#include "cli/command_failure.h"
#include "cli/exit_status.h"
#include "cli/file_wording.h"
#include "cli/json_text.h"
#include "cli/terminal_text.h"
#include "keytext/code_page.h"
#include "session/setting_table.h"

namespace cli {

namespace {

// At least two hex digits, so 9 gives <0x09>. A 32-bit value takes at most 12 characters and the
// terminating null, which fits the 16.
std::string Token(unsigned value) {
  char token[16];
  std::snprintf(token, sizeof token, "<0x%02X>", value);
  return token;
}

// Covers both control ranges and DEL between them: 0x00 to 0x1F, then 0x7F to 0x9F.
bool IsControl(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

// In the terminal's encoding; a character it has no form for is "?".
std::string Terminal(std::u32string_view text) {
  std::string out;
  std::mbstate_t state{};
  for (const char32_t character : text) {
    char form[MB_LEN_MAX];
    const std::size_t length = std::c32rtomb(form, character, &state);
    // c32rtomb encodes for the current C locale, so the result depends on the locale the program
    // has set.
    if (length == static_cast<std::size_t>(-1)) {
      out += '?';
      // After a failed conversion the state is unspecified; without a fresh one the characters
      // that follow could fail or come out garbled.
      state = std::mbstate_t{};
    } else {
      out.append(form, length);
    }
  }
  return out;
}

// These strings are the values of the "effect" member in WrongJson, so changing one changes the
// JSON output.
const char* EffectName(typing::KeyEffect effect) {
  switch (effect) {
    case typing::KeyEffect::Typed:
      return "typed";
    case typing::KeyEffect::Nothing:
      return "nothing";
    case typing::KeyEffect::DeadKey:
      return "dead key";
    case typing::KeyEffect::Composed:
      return "composed";
    case typing::KeyEffect::NotCombined:
      return "not combined";
    case typing::KeyEffect::NoSuchKey:
      return "no such key";
  }
  return "nothing";
}

Json PressesJson(const std::vector<typing::KeyPress>& presses) {
  Json entries = Json::array();
  for (const typing::KeyPress& press : presses) {
    entries.push_back(Json{{"modifier", press.modifiers}, {"usage", press.usage}});
  }
  return entries;
}

}  // namespace

// The catalogue is read only after opening has failed, to tell the user where valid names are
// found. A host with a list file gets a pointer to that file; otherwise the short names are
// spelled out in the message.
typing::OpenedLayout OpenLayoutOption(const std::optional<std::string>& name) {
  typing::OpenedLayout opened = name ? typing::OpenHostLayout(*name) : typing::DetectHostLayout();
  if (opened.layout) return opened;
  const typing::LayoutCatalogue catalogue = typing::HostLayoutCatalogue();
  std::string where;
  if (!catalogue.listFile.empty()) {
    where = "the layouts and their variants are listed in " + Quoted(catalogue.listFile) +
            " (written as LAYOUT or LAYOUT(VARIANT), such as de(nodeadkeys))";
  } else {
    where = "--layout takes a layout identifier such as 00000407 or one of";
    // The first name follows a space and later ones a comma: "one of de, us".
    for (std::size_t at = 0; at < catalogue.shortNames.size(); ++at) {
      where += (at == 0 ? " " : ", ") + catalogue.shortNames[at];
    }
  }
  switch (opened.problem) {
    case typing::LayoutProblem::BadName:
      throw CommandFailure(kExitUsage, Quoted(opened.name) +
                                           " is not the name of a keyboard layout: " + where + ".");
    case typing::LayoutProblem::NoLayoutData:
      throw CommandFailure(kExitUsage,
                           "the keyboard layouts of this host could not be read; install them "
                           "(Debian: the package xkb-data) and try again.");
    // Both leave the switch for the general message below, so a layout that did not open ends in a
    // throw whatever the problem says.
    case typing::LayoutProblem::Unknown:
    case typing::LayoutProblem::None:
      break;
  }
  throw CommandFailure(
      kExitUsage, "this host has no keyboard layout " + Quoted(opened.name) + ": " + where + ".");
}

std::string DescribeNoSimulatedReader(const std::string& command, const std::string& path) {
  return command + ": the interface " + path +
         " is no simulated reader, so no card can be swiped through it. Name a simulated reader "
         "with --device, or leave --device out.";
}

std::string NothingTypedAdvice() {
  return "a reader types only what its keyboard layout table gives a key. Send it settings with "
         "\"msrctl --simulated-reader=STATE update FILE.map\" first.";
}

// An opened layout gives its own name; the requested name serves only when none is open. The words
// in brackets tell where the choice came from, and a layout named on the command line needs none.
std::string LayoutWording(const typing::OpenedLayout& layout) {
  const std::string name = layout.layout ? layout.layout->Name() : layout.name;
  switch (layout.source) {
    case typing::LayoutSource::Named:
      return name;
    case typing::LayoutSource::XSession:
      return name + " (the X session's)";
    case typing::LayoutSource::Environment:
      return name + " (from XKB_DEFAULT_LAYOUT)";
    case typing::LayoutSource::KeyboardFile:
      return name + " (from /etc/default/keyboard)";
    case typing::LayoutSource::System:
      return name + " (the session's)";
    case typing::LayoutSource::Default:
      return name + " (no layout is set on this host; --layout names one)";
  }
  return name;
}

// `keyCodeFile` is used for the KeyCodeFile source alone; the other sources ignore it.
std::string TableWording(session::TypingTableSource source, const std::string& keyCodeFile) {
  switch (source) {
    case session::TypingTableSource::English:
      return "English";
    case session::TypingTableSource::BuiltInGerman:
      return "German (built-in)";
    case session::TypingTableSource::KeyCodeFile:
      return "the key code file " + Quoted(keyCodeFile);
    case session::TypingTableSource::Reader:
      return "the reader's";
  }
  return "English";
}

std::string TypedText(std::u32string_view text) {
  std::string shown = "\"";
  for (const char32_t character : text) {
    // Tested before IsControl, which would also match it and show <0x0D>. A line feed has no such
    // case and comes out as <0x0A>.
    if (character == U'\r') {
      shown += "<CR>";
    } else if (IsControl(character)) {
      shown += Token(static_cast<unsigned>(character));
    } else {
      // Converted one character at a time, so one without a form in the terminal's encoding costs
      // a single "?" and leaves its neighbours intact.
      shown += Terminal(std::u32string_view(&character, 1));
    }
  }
  return shown + "\"";
}

std::string BytesText(std::string_view bytes) {
  std::string shown = "\"";
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<std::uint8_t>(bytes[at]);
    const char32_t character = keytext::DecodeByte(byte);
    // Only the pair CR LF becomes <CR>, and the extra step skips the LF so that it is not shown a
    // second time. The length test keeps a CR at the very end from reading past the bytes.
    if (byte == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      shown += "<CR>";
      ++at;
    } else if (byte == ' ') {
      shown += "<SP>";
    } else if (IsControl(character)) {
      // The decoded character decides whether this is a control, but the token shows the byte as
      // the reader holds it.
      shown += Token(byte);
    } else {
      shown += FromReaderCodePage(bytes.substr(at, 1));
    }
  }
  return shown + "\"";
}

// The kind decides how the usage is worded: usage 52 reads "usage 52" as Key and "Shift + usage
// 52" as ShiftKey. A dead key is followed by Space, which makes it give its own character.
std::string KeysWording(const typing::ByteKeys& keys) {
  const std::string usage = "usage " + std::to_string(keys.usage);
  switch (keys.kind) {
    case typing::EntryKind::Key:
      return usage;
    case typing::EntryKind::ShiftKey:
      return "Shift + " + usage;
    case typing::EntryKind::AltGrKey:
      return "AltGr + " + usage;
    case typing::EntryKind::DeadKey:
      return usage + ", a dead key, then Space";
    case typing::EntryKind::ShiftDeadKey:
      return "Shift + " + usage + ", a dead key, then Space";
    case typing::EntryKind::ReaderDecides:
      return usage + " with modifier code " + std::to_string(keys.modifierCode) +
             ", whose meaning the reader decides (shown as the key alone)";
    case typing::EntryKind::NoKey:
      break;
  }
  return "no key";
}

// Explains by effect first, because an empty text alone does not tell a dead key from a missing
// key. Effects without a special explanation end at the last line, which quotes what was typed.
std::string WrongWording(const typing::TypedByte& byte) {
  switch (byte.effect) {
    case typing::KeyEffect::DeadKey:
      return "nothing (a dead key: it waits for the next key)";
    case typing::KeyEffect::NotCombined:
      return TypedText(byte.typed) +
             " (after a dead key it does not combine with; other programs may type it)";
    case typing::KeyEffect::NoSuchKey:
      return "nothing (the layout has no such key)";
    case typing::KeyEffect::Nothing:
      // The missing table entry is tested first, since it says more than the bare "nothing" of the
      // next line.
      if (byte.keys.kind == typing::EntryKind::NoKey) return "nothing (the table gives it no key)";
      if (byte.typed.empty()) return "nothing";
      break;
    case typing::KeyEffect::Typed:
    case typing::KeyEffect::Composed:
      break;
  }
  return TypedText(byte.typed);
}

void PrintPreview(const session::SwipePreview& preview, const std::string& layoutWording,
                  const std::string& tableWording, std::ostream& out) {
  out << "Layout " << layoutWording << ", table " << tableWording << ".\n";
  if (preview.parts.empty()) {
    out << preview.presses.size() << " key presses.\n";
  }
  int wrong = 0;
  for (const session::PreviewPart& part : preview.parts) {
    std::string label = session::SwipePartName(part.part) + ":";
    // Pads the label to 32 columns so that the bytes line up; a longer label still gets one space,
    // so 35 characters become 36.
    label.resize(std::max<std::size_t>(label.size() + 1, 32), ' ');
    out << label << BytesText(part.part.bytes) << " types " << TypedText(part.Typed()) << "\n";
    for (const typing::TypedByte& byte : part.bytes) {
      if (byte.right) continue;
      ++wrong;
      // The code goes through char into a one-byte string, so that BytesText shows it in the same
      // notation as the part's line above.
      out << "  wrong: " << BytesText(std::string(1, static_cast<char>(byte.keys.code))) << " ("
          << KeysWording(byte.keys) << ") types " << WrongWording(byte) << "\n";
    }
  }
  out << "The host types: " << TypedText(preview.typed) << "\n";
  // Without parts no byte was judged, and the zero in `wrong` would otherwise be printed as "Every
  // character comes out as itself."
  if (preview.parts.empty()) return;
  if (wrong == 0) {
    out << "Every character comes out as itself.\n";
  } else {
    out << wrong << (wrong == 1 ? " character comes" : " characters come")
        << " out wrong under this layout.\n";
  }
}

// "modifier" is here the modifier code of the table entry, whereas in "keystrokes" it is the
// modifier byte of a key press.
Json WrongJson(const typing::TypedByte& byte) {
  return Json{{"code", byte.keys.code},
              {"character", JsonCodePageText(std::string(1, static_cast<char>(byte.keys.code)))},
              {"modifier", byte.keys.modifierCode},
              {"usage", byte.keys.usage},
              {"typed", JsonUnicodeText(byte.typed)},
              {"effect", EffectName(byte.effect)}};
}

void ReportPreview(JsonReport& report, const session::SwipePreview& preview,
                   const std::string& table) {
  report.ListEntriesAs("parts");
  for (const session::PreviewPart& part : preview.parts) {
    // Created as an array so that a part without wrong bytes gives [] and not null.
    Json wrong = Json::array();
    for (const typing::TypedByte& byte : part.bytes) {
      if (!byte.right) wrong.push_back(WrongJson(byte));
    }
    report.AddEntry(Json{{"part", session::SwipePartName(part.part)},
                         {"track", part.part.track < 0 ? Json(nullptr) : Json(part.part.track + 1)},
                         {"bytes", JsonCodePageText(part.part.bytes)},
                         {"typed", JsonUnicodeText(part.Typed())},
                         {"wrong", wrong}});
  }
  report.Set("layout", JsonText(preview.layout));
  report.Set("table", JsonText(table));
  report.Set("typed", JsonUnicodeText(preview.typed));
  report.Set("keystrokes", PressesJson(preview.presses));
}

}  // namespace cli
