// Part of each host layout backend: it opens the backend's layouts by name.

#include <algorithm>

#include "typing/host_typing.h"

namespace typing {

std::vector<LayoutScore> RankLayouts(const keytext::LanguageTable& table,
                                     std::span<const std::string> names, std::size_t limit) {
  const int checked = static_cast<int>(CheckedCodes(table).size());
  std::vector<LayoutScore> scores;
  for (const std::string& name : names) {
    OpenedLayout opened = OpenHostLayout(name);
    if (!opened.layout) continue;
    const int wrong = static_cast<int>(CheckTable(table, *opened.layout).size());
    scores.push_back({name, checked - wrong, checked});
  }
  std::stable_sort(scores.begin(), scores.end(),
                   [](const LayoutScore& a, const LayoutScore& b) { return a.right > b.right; });
  if (scores.size() > limit) scores.resize(limit);
  return scores;
}

}  // namespace typing
