// The backend of a program built without the host's layouts (the kernel test's guest programs,
// linked statically, where no keyboard layout data exists): every layout is missing.

#include "typing/host_layout.h"

namespace typing {

namespace {

OpenedLayout NoLayout(std::string name, LayoutSource source) {
  OpenedLayout opened;
  opened.problem = LayoutProblem::NoLayoutData;
  opened.source = source;
  opened.name = std::move(name);
  return opened;
}

}  // namespace

OpenedLayout OpenHostLayout(std::string_view name) {
  return NoLayout(std::string(name), LayoutSource::Named);
}

OpenedLayout DetectHostLayout() {
  return NoLayout("us", LayoutSource::Default);
}

LayoutCatalogue HostLayoutCatalogue() {
  return {};
}

std::vector<std::string> HostLayoutNames() {
  return {};
}

}  // namespace typing
