// The tables typed on the system's own layouts (under Wine, as far as Wine's layouts go).

#include <gtest/gtest.h>

#include "typing/host_typing.h"

namespace typing {
namespace {

TEST(HostLayoutWindowsTest, TheUsLayoutTypesTheEnglishTable) {
  keytext::LanguageTable english{};
  keytext::LanguageTable german{};
  keytext::FillLanguageTables(english, german);
  for (const char* name : {"us", "00000409"}) {
    SCOPED_TRACE(name);
    OpenedLayout opened = OpenHostLayout(name);
    ASSERT_EQ(opened.problem, LayoutProblem::None);
    EXPECT_EQ(opened.layout->Name(), name);
    EXPECT_TRUE(CheckTable(english, *opened.layout).empty());
    // The German table's y and z change places on a US keyboard.
    const std::vector<TypedByte> typed = TypeOnHost(Keystrokes("yz", german), *opened.layout);
    EXPECT_EQ(typed[0].typed, U"z");
    EXPECT_EQ(typed[1].typed, U"y");
  }
}

TEST(HostLayoutWindowsTest, NamesThatAreNoLayout) {
  EXPECT_EQ(OpenHostLayout("de(nodeadkeys)").problem, LayoutProblem::BadName);
  EXPECT_EQ(OpenHostLayout("0407").problem, LayoutProblem::BadName);
  EXPECT_EQ(OpenHostLayout("xx").problem, LayoutProblem::BadName);
  EXPECT_FALSE(HostLayoutCatalogue().shortNames.empty());
}

TEST(HostLayoutWindowsTest, TheSessionsLayoutOpens) {
  const OpenedLayout opened = DetectHostLayout();
  EXPECT_EQ(opened.source, LayoutSource::System);
  ASSERT_TRUE(opened.layout);
  EXPECT_FALSE(opened.name.empty());
}

}  // namespace
}  // namespace typing
