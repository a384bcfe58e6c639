#include "app/special_keys.h"

#include <algorithm>
#include <stdexcept>

namespace app {

namespace {

// The groups follow each other in index order, each in one piece, so that a group is the span of
// its keys.
constexpr bool GroupsAreContiguousAndInOrder() {
  for (std::size_t i = 1; i < kSpecialKeys.size(); ++i) {
    if (kSpecialKeys[i].group < kSpecialKeys[i - 1].group) return false;
  }
  return true;
}
static_assert(GroupsAreContiguousAndInOrder(), "special keys stand in their groups' order");

constexpr int FirstOf(SpecialKeyGroup group) {
  return static_cast<int>(
      std::find_if(kSpecialKeys.begin(), kSpecialKeys.end(),
                   [group](const SpecialKey& key) { return key.group == group; }) -
      kSpecialKeys.begin());
}

constexpr int EndOf(SpecialKeyGroup group) {
  return static_cast<int>(
      std::find_if(kSpecialKeys.begin(), kSpecialKeys.end(),
                   [group](const SpecialKey& key) { return key.group > group; }) -
      kSpecialKeys.begin());
}

}  // namespace

SpecialKeyGroupSpan SpanOf(SpecialKeyGroup group) {
  const int first = FirstOf(group);
  const int end = EndOf(group);
  switch (group) {
    case SpecialKeyGroup::FunctionKeys:
      return {"lblFunctionKeys", "功 能 鍵 ", first, end};
    case SpecialKeyGroup::Keypad:
      return {"lblKeypad", "小鍵盤", first, end};
    case SpecialKeyGroup::LayerKeys:
      return {"lblLayerKeys", "切換層", first, end};
  }
  throw std::out_of_range("no such special key group");
}

}  // namespace app
