/*
 * Checks the three ways to a LayoutName: parsing one "layout(variant)" text, taking the first
 * entry of comma-separated layout and variant lists, and reading the XKB assignments of a keyboard
 * file. Each gives nullopt when no layout can be had.
 */
#include "typing/layout_name.h"

#include <gtest/gtest.h>

namespace typing {
namespace {

TEST(LayoutNameTest, ALayoutWithOrWithoutItsVariant) {
  struct Case {
    const char* text;
    std::optional<LayoutName> name;
  };
  // The whole text has to fit the form: an empty or unclosed pair of parentheses, a path or a list
  // is refused, not cut down to its valid start.
  const Case cases[] = {
      {"de", LayoutName{"de", ""}},
      {"de(nodeadkeys)", LayoutName{"de", "nodeadkeys"}},
      {"us(alt-intl)", LayoutName{"us", "alt-intl"}},
      {"", std::nullopt},
      {"de(", std::nullopt},
      {"de()", std::nullopt},
      {"(nodeadkeys)", std::nullopt},
      {"de nodeadkeys", std::nullopt},
      {"de(nodeadkeys", std::nullopt},
      {"../de", std::nullopt},
      {"de,us", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseLayoutName(c.text), c.name);
  }
  EXPECT_EQ(LayoutName({"de", "nodeadkeys"}).Text(), "de(nodeadkeys)");
  EXPECT_EQ(LayoutName({"gb", ""}).Text(), "gb");
}

TEST(LayoutNameTest, TheFirstOfALayoutList) {
  EXPECT_EQ(FirstLayout("de,us", "nodeadkeys,"), (LayoutName{"de", "nodeadkeys"}));
  // Variants pair with layouts by position: the empty first variant belongs to "us", and
  // "nodeadkeys" to "de".
  EXPECT_EQ(FirstLayout("us,de", ",nodeadkeys"), (LayoutName{"us", ""}));
  EXPECT_EQ(FirstLayout("fr", ""), (LayoutName{"fr", ""}));
  EXPECT_EQ(FirstLayout("", "nodeadkeys"), std::nullopt);
}

TEST(LayoutNameTest, TheKeyboardFileOfTheSystem) {
  EXPECT_EQ(LayoutOfKeyboardFile("# KEYBOARD CONFIGURATION FILE\n\nXKBMODEL=\"pc105\"\n"
                                 "XKBLAYOUT=\"de\"\nXKBVARIANT=\"nodeadkeys\"\nXKBOPTIONS=\"\"\n"),
            (LayoutName{"de", "nodeadkeys"}));
  // Values may stand without quotes, and the CR of a CR LF line end must not become part of the
  // variant.
  EXPECT_EQ(LayoutOfKeyboardFile("XKBLAYOUT=fr,us\r\nXKBVARIANT=\r\n"), (LayoutName{"fr", ""}));
  EXPECT_EQ(LayoutOfKeyboardFile("  XKBLAYOUT='gb'\n"), (LayoutName{"gb", ""}));
  EXPECT_EQ(LayoutOfKeyboardFile("XKBMODEL=pc105\n"), std::nullopt);
  EXPECT_EQ(LayoutOfKeyboardFile("XKBLAYOUT=\"\"\n"), std::nullopt);
  EXPECT_EQ(LayoutOfKeyboardFile("# XKBLAYOUT=de\n"), std::nullopt);
}

}  // namespace
}  // namespace typing
