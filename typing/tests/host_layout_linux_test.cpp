// The tables typed under libxkbcommon's real layouts from xkeyboard-config.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "keytext/key_code_file.h"
#include "testsupport/temp_folder.h"
#include "typing/host_typing.h"

namespace typing {
namespace {

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

struct Tables {
  Tables() { keytext::FillLanguageTables(english, german); }
  keytext::LanguageTable english{};
  keytext::LanguageTable german{};
};

std::unique_ptr<HostLayout> Open(const char* name) {
  OpenedLayout opened = OpenHostLayout(name);
  EXPECT_EQ(opened.problem, LayoutProblem::None) << name;
  EXPECT_EQ(opened.name, name);
  return std::move(opened.layout);
}

// "c'typed'" for each wrong character, "c(dead)" for a dead key, in code order.
std::string WrongText(const std::vector<TypedByte>& wrong) {
  std::string text;
  for (const TypedByte& byte : wrong) {
    if (!text.empty()) text += ' ';
    text += static_cast<char>(byte.keys.code);
    if (byte.effect == KeyEffect::DeadKey) {
      text += "(dead)";
    } else {
      text += '\'';
      text += Utf8(byte.typed);
      text += '\'';
    }
  }
  return text;
}

TEST(HostLayoutLinuxTest, EachTableUnderEachLayout) {
  const Tables tables;
  struct Case {
    const char* layout;
    bool german;
    std::string wrong;
  };
  const std::vector<Case> cases = {
      {"us", false, ""},
      {"de", false,
       "\"'Ä' #'§' &'/' ''ä' (')' )'=' *'(' +(dead) -'ß' /'-' :'Ö' ;'ö' <';' =(dead) >':' ?'_' "
       "@'\"' Y'Z' Z'Y' ['ü' \\'#' ]'+' ^'&' _'?' `(dead) y'z' z'y' {'Ü' |''' }'*' ~'°'"},
      // The German table's "<", ">" and "|" have the Spacebar entry: the table's own data.
      {"de", true, "<' ' >' ' |' '"},
      // Without dead keys the circumflex and the grave accent come out with the Space after them.
      {"de(nodeadkeys)", true, "<' ' >' ' ^'^ ' `'` ' |' '"},
      {"gb", false, "\"'@' #'£' @'\"' \\'#' |'~' ~'¬'"},
      {"us", true,
       "\"'@' #'\\' &'^' ''|' ('*' )'(' *'}' +']' -'/' /'&' :'>' ;'<' <' ' =')' >' ' ?'_' @'q' "
       "Y'Z' Z'Y' ['8' \\'-' ]'9' ^'` ' _'?' `'+ ' y'z' z'y' {'7' |' ' }'0' ~']'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    SCOPED_TRACE(c.german ? "German table" : "English table");
    const std::unique_ptr<HostLayout> layout = Open(c.layout);
    ASSERT_TRUE(layout);
    EXPECT_EQ(WrongText(CheckTable(c.german ? tables.german : tables.english, *layout)), c.wrong);
  }
}

TEST(HostLayoutLinuxTest, TheFrenchLayoutMistypesMostOfEitherTable) {
  const Tables tables;
  const std::unique_ptr<HostLayout> layout = Open("fr");
  ASSERT_TRUE(layout);
  const std::vector<TypedByte> english = CheckTable(tables.english, *layout);
  EXPECT_EQ(english.size(), 49u);
  EXPECT_EQ(CheckTable(tables.german, *layout).size(), 54u);
  // AZERTY: the digits need Shift, a and q change places.
  const auto typedAs = [&english](char c) {
    for (const TypedByte& byte : english) {
      if (byte.keys.code == static_cast<std::uint8_t>(c)) return Utf8(byte.typed);
    }
    return std::string("(right)");
  };
  EXPECT_EQ(typedAs('1'), "&");
  EXPECT_EQ(typedAs('a'), "q");
  EXPECT_EQ(typedAs('b'), "(right)");
}

TEST(HostLayoutLinuxTest, AKeyCodeFileIsCheckedAsItsTable) {
  const Tables tables;
  testsupport::TempFolder folder;
  // The German table with "<" on the key left of Z, where the German layout has it.
  keytext::LanguageTable fixed = tables.german;
  fixed[2 * '<' + 1] = 0x64;
  const std::filesystem::path file = folder.Write("fixed.key", keytext::FormatKeyCodeFile(fixed));
  keytext::LanguageTable read = tables.english;
  ASSERT_EQ(keytext::ReadKeyCodeFile(file, read, {}).outcome, keytext::KeyCodeFileOutcome::Read);
  const std::unique_ptr<HostLayout> layout = Open("de");
  ASSERT_TRUE(layout);
  EXPECT_EQ(WrongText(CheckTable(read, *layout)), ">' ' |' '");
  // The shipped germany.key is the built-in German table.
  keytext::LanguageTable shipped = tables.english;
  ASSERT_EQ(keytext::ReadKeyCodeFile(KEYTEXT_GERMANY_KEY, shipped, {}).outcome,
            keytext::KeyCodeFileOutcome::Read);
  EXPECT_EQ(WrongText(CheckTable(shipped, *layout)), "<' ' >' ' |' '");
}

TEST(HostLayoutLinuxTest, ATrackTwoReachesAGermanDeskMistyped) {
  const Tables tables;
  const std::unique_ptr<HostLayout> layout = Open("de");
  ASSERT_TRUE(layout);
  const std::vector<ByteKeys> keys = Keystrokes(";4111111111111111=2912101?", tables.english);
  const std::vector<TypedByte> typed = TypeOnHost(keys, *layout);
  std::u32string text;
  for (const TypedByte& byte : typed) text += byte.typed;
  EXPECT_EQ(Utf8(text), "ö4111111111111111912101_");
  // The "=" is a dead key that swallows the "2" after it.
  EXPECT_EQ(typed[17].effect, KeyEffect::DeadKey);
  EXPECT_EQ(typed[18].effect, KeyEffect::NotCombined);
  EXPECT_FALSE(typed[18].right);
  // The same presses typed as a reader's keyboard interface reports them.
  EXPECT_EQ(Utf8(TextOf(layout->Type(PressesOf(keys)))), "ö4111111111111111912101_");
}

TEST(HostLayoutLinuxTest, AnUnknownLayoutOrVariantOrABadNameOpensNothing) {
  struct Case {
    const char* name;
    LayoutProblem problem;
  };
  const Case cases[] = {{"xx", LayoutProblem::Unknown},
                        {"de(nosuchvariant)", LayoutProblem::Unknown},
                        {"de nodeadkeys", LayoutProblem::BadName},
                        {"../../etc/passwd", LayoutProblem::BadName}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenedLayout opened = OpenHostLayout(c.name);
    EXPECT_EQ(opened.problem, c.problem);
    EXPECT_FALSE(opened.layout);
  }
}

TEST(HostLayoutLinuxTest, TheLayoutsOfXkeyboardConfigAreListedAndRanked) {
  const Tables tables;
  const std::vector<std::string> names = HostLayoutNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "de(nodeadkeys)"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "fr"), names.end());
  EXPECT_FALSE(HostLayoutCatalogue().listFile.empty());
  const std::vector<std::string> some = {"fr", "de(nodeadkeys)", "de", "us", "xx"};
  const std::vector<LayoutScore> ranked = RankLayouts(tables.german, some, 3);
  ASSERT_EQ(ranked.size(), 3u);
  EXPECT_EQ(ranked[0], (LayoutScore{"de", 93, 96}));
  EXPECT_EQ(ranked[1], (LayoutScore{"de(nodeadkeys)", 91, 96}));
  EXPECT_EQ(ranked[2].layout, "us");
}

// The detection reads the environment: each case sets what it needs and restores it.
class DetectionTest : public ::testing::Test {
 protected:
  DetectionTest() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  ~DetectionTest() override {
    for (std::size_t at = 0; at < std::size(kNames); ++at) {
      if (saved_[at]) {
        setenv(kNames[at], saved_[at]->c_str(), 1);
      } else {
        unsetenv(kNames[at]);
      }
    }
  }
  static constexpr const char* kNames[] = {"DISPLAY", "XKB_DEFAULT_LAYOUT", "XKB_DEFAULT_VARIANT"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(DetectionTest, WithoutAnXSessionTheEnvironmentNamesTheLayout) {
  setenv("XKB_DEFAULT_LAYOUT", "de,us", 1);
  setenv("XKB_DEFAULT_VARIANT", "nodeadkeys", 1);
  const OpenedLayout opened = DetectHostLayout();
  EXPECT_EQ(opened.source, LayoutSource::Environment);
  EXPECT_EQ(opened.name, "de(nodeadkeys)");
  ASSERT_TRUE(opened.layout);
  EXPECT_EQ(opened.layout->Name(), "de(nodeadkeys)");
}

TEST_F(DetectionTest, WithoutEitherTheSystemsFileOrUs) {
  const OpenedLayout opened = DetectHostLayout();
  ASSERT_TRUE(opened.layout);
  if (std::filesystem::exists("/etc/default/keyboard")) {
    EXPECT_EQ(opened.source, LayoutSource::KeyboardFile);
  } else {
    EXPECT_EQ(opened.source, LayoutSource::Default);
    EXPECT_EQ(opened.name, "us");
  }
}

}  // namespace
}  // namespace typing
