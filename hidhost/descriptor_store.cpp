#include "hidhost/descriptor_store.h"

#include <variant>

#include "hidhost/report_descriptor.h"

namespace hidhost {

PreparsedData DescriptorStore::Keep(std::span<const std::uint8_t> descriptor) {
  const PreparsedData data{nextId_++};
  descriptors_.emplace(data, std::vector<std::uint8_t>(descriptor.begin(), descriptor.end()));
  return data;
}

void DescriptorStore::Free(PreparsedData data) {
  descriptors_.erase(data);
}

std::uint32_t DescriptorStore::Caps(PreparsedData data, HidCaps& caps) const {
  const auto it = descriptors_.find(data);
  if (it == descriptors_.end()) return kHidpStatusInvalidPreparsedData;
  const DescriptorParse parse = ParseReportDescriptor(it->second);
  const auto* layout = std::get_if<ReportLayout>(&parse);
  if (layout == nullptr) return kHidpStatusInvalidPreparsedData;
  HidCaps filled;
  filled.UsagePage = layout->usage_page;
  filled.Usage = layout->usage;
  filled.InputReportByteLength = ReportByteLength(layout->input_bits);
  filled.OutputReportByteLength = ReportByteLength(layout->output_bits);
  filled.FeatureReportByteLength = ReportByteLength(layout->feature_bits);
  caps = filled;
  return kHidpStatusSuccess;
}

}  // namespace hidhost
