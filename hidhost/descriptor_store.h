#pragma once

// The preparsed data of a backend whose system hands out a device's report descriptor rather
// than a parsed form of it (hidraw's HIDIOCGRDESC; on macOS the IOHIDDevice's report descriptor
// property): the descriptor is kept under a PreparsedData value, and the capabilities are
// computed from it (report_descriptor.h), as the HID parser of Windows reports them.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "hidhost/hid_host.h"

namespace hidhost {

class DescriptorStore {
 public:
  // A value of its own for `descriptor`, never kNoPreparsedData.
  PreparsedData Keep(std::span<const std::uint8_t> descriptor);
  // Lets go of a value from Keep; any other value is left alone.
  void Free(PreparsedData data);
  // GetCaps of the descriptor kept as `data`: kHidpStatusSuccess with UsagePage, Usage and the
  // three report lengths filled (the per-item counts stay 0, nothing of this system reads them);
  // kHidpStatusInvalidPreparsedData, with `caps` untouched, for a value not kept here or a
  // descriptor that breaks the item grammar.
  std::uint32_t Caps(PreparsedData data, HidCaps& caps) const;

 private:
  std::map<PreparsedData, std::vector<std::uint8_t>> descriptors_;
  std::intptr_t nextId_ = 1;
};

}  // namespace hidhost
