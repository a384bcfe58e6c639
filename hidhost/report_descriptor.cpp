#include "hidhost/report_descriptor.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace hidhost {
namespace {

// Item types of the short item prefix (bits 2-3).
constexpr std::uint8_t kTypeMain = 0;
constexpr std::uint8_t kTypeGlobal = 1;
constexpr std::uint8_t kTypeLocal = 2;

// A long item: prefix, data size, long tag, then the data.
constexpr std::uint8_t kLongItemPrefix = 0xFE;
constexpr std::size_t kLongItemHeaderBytes = 3;

// Main item tags.
constexpr std::uint8_t kTagInput = 0x8;
constexpr std::uint8_t kTagOutput = 0x9;
constexpr std::uint8_t kTagCollection = 0xA;
constexpr std::uint8_t kTagFeature = 0xB;
constexpr std::uint8_t kTagEndCollection = 0xC;

// Global item tags; 0xC to 0xF are reserved.
constexpr std::uint8_t kTagUsagePage = 0x0;
constexpr std::uint8_t kTagReportSize = 0x7;
constexpr std::uint8_t kTagReportId = 0x8;
constexpr std::uint8_t kTagReportCount = 0x9;
constexpr std::uint8_t kTagPush = 0xA;
constexpr std::uint8_t kTagPop = 0xB;
constexpr std::uint8_t kFirstReservedGlobalTag = 0xC;

// Local item tags.
constexpr std::uint8_t kTagUsage = 0x0;

constexpr std::uint32_t kMaxReportBits = kMaxReportBytes * 8;

// The global state table that Push saves and Pop restores.
struct GlobalState {
  std::uint16_t usage_page = 0;
  std::uint32_t report_size = 0;
  std::uint32_t report_count = 0;
  std::uint8_t report_id = 0;
};

// The first Usage since the last Main item; the rest do not matter here.
struct LocalState {
  std::optional<std::uint32_t> first_usage;
  bool first_usage_has_page = false;  // 4-byte form: page in the high 16 bits
};

DescriptorError Fault(std::size_t offset, const std::string& what) {
  return {offset, "byte " + std::to_string(offset) + " of the report descriptor: " + what};
}

std::string Bytes(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string Hex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return "0x" + text;
}

class Parser {
 public:
  explicit Parser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  DescriptorParse Run() {
    if (bytes_.empty()) return Fault(0, "the descriptor is empty");
    std::size_t pos = 0;
    while (pos < bytes_.size()) {
      const std::size_t offset = pos;
      const std::size_t left = bytes_.size() - pos;
      const std::uint8_t prefix = bytes_[pos];
      if (prefix == kLongItemPrefix) {
        // No long item tags are defined; the item is only stepped over.
        if (left < kLongItemHeaderBytes) {
          return Fault(offset, "long item header needs 3 bytes, the descriptor has " + Bytes(left) +
                                   " left");
        }
        const std::size_t dataSize = bytes_[pos + 1];
        if (left - kLongItemHeaderBytes < dataSize) {
          return Fault(offset, "long item needs " + Bytes(dataSize) +
                                   " of data, the descriptor has " +
                                   Bytes(left - kLongItemHeaderBytes) + " left");
        }
        pos += kLongItemHeaderBytes + dataSize;
        continue;
      }
      static constexpr std::size_t kDataSizes[4] = {0, 1, 2, 4};
      const std::size_t dataSize = kDataSizes[prefix & 0x3];
      if (left - 1 < dataSize) {
        return Fault(offset, "item " + Hex(prefix) + " needs " + Bytes(dataSize) +
                                 " of data, the descriptor has " + Bytes(left - 1) + " left");
      }
      std::uint32_t value = 0;
      for (std::size_t i = 0; i < dataSize; ++i) {
        value |= static_cast<std::uint32_t>(bytes_[pos + 1 + i]) << (8 * i);
      }
      pos += 1 + dataSize;

      const std::uint8_t type = (prefix >> 2) & 0x3;
      const std::uint8_t tag = prefix >> 4;
      std::optional<DescriptorError> error;
      if (type == kTypeMain) {
        error = MainItem(offset, tag);
      } else if (type == kTypeGlobal) {
        error = GlobalItem(offset, tag, value);
      } else if (type == kTypeLocal) {
        LocalItem(tag, value, dataSize);
      }
      // Items of the reserved type carry nothing this parser needs.
      if (error) return *std::move(error);
    }
    if (depth_ != 0) {
      return Fault(bytes_.size(), std::to_string(depth_) +
                                      (depth_ == 1 ? " collection is" : " collections are") +
                                      " still open at the end");
    }
    if (!foundCollection_) {
      return Fault(bytes_.size(), "the descriptor declares no collection");
    }
    return layout_;
  }

 private:
  std::optional<DescriptorError> MainItem(std::size_t offset, std::uint8_t tag) {
    std::optional<DescriptorError> error;
    switch (tag) {
      case kTagInput:
        error = AddReportBits(offset, layout_.input_bits, "input");
        break;
      case kTagOutput:
        error = AddReportBits(offset, layout_.output_bits, "output");
        break;
      case kTagFeature:
        error = AddReportBits(offset, layout_.feature_bits, "feature");
        break;
      case kTagCollection:
        if (depth_ == 0 && !foundCollection_) {
          foundCollection_ = true;
          TakeCollectionUsage();
        }
        ++depth_;
        break;
      case kTagEndCollection:
        if (depth_ == 0) return Fault(offset, "End Collection closes no open collection");
        --depth_;
        break;
      default:
        // Reserved main tags declare no report data.
        break;
    }
    local_ = LocalState{};
    return error;
  }

  std::optional<DescriptorError> GlobalItem(std::size_t offset, std::uint8_t tag,
                                            std::uint32_t value) {
    switch (tag) {
      case kTagUsagePage:
        if (value > 0xFFFF) return Fault(offset, "Usage Page " + Hex(value) + " exceeds 16 bits");
        global_.usage_page = static_cast<std::uint16_t>(value);
        break;
      case kTagReportSize:
        global_.report_size = value;
        break;
      case kTagReportCount:
        global_.report_count = value;
        break;
      case kTagReportId:
        if (value == 0 || value > 0xFF) {
          return Fault(offset, "Report ID " + std::to_string(value) +
                                   " is invalid; report IDs run from 1 to 255");
        }
        global_.report_id = static_cast<std::uint8_t>(value);
        break;
      case kTagPush:
        stack_.push_back(global_);
        break;
      case kTagPop:
        if (stack_.empty()) return Fault(offset, "Pop without a matching Push");
        global_ = stack_.back();
        stack_.pop_back();
        break;
      default:
        // Logical and physical extents, units and exponents do not change
        // report lengths; reserved tags would change state we cannot know.
        if (tag >= kFirstReservedGlobalTag) {
          return Fault(offset, "reserved global item tag " + Hex(tag));
        }
        break;
    }
    return std::nullopt;
  }

  void LocalItem(std::uint8_t tag, std::uint32_t value, std::size_t dataSize) {
    if (tag == kTagUsage && !local_.first_usage) {
      local_.first_usage = value;
      local_.first_usage_has_page = dataSize == 4;
    }
  }

  // A short usage takes the Usage Page in force when the Main item is read,
  // so a Usage Page item between Usage and Collection still applies.
  void TakeCollectionUsage() {
    layout_.usage_page = global_.usage_page;
    if (!local_.first_usage) return;
    const std::uint32_t usage = *local_.first_usage;
    if (local_.first_usage_has_page) layout_.usage_page = static_cast<std::uint16_t>(usage >> 16);
    layout_.usage = static_cast<std::uint16_t>(usage & 0xFFFF);
  }

  std::optional<DescriptorError> AddReportBits(std::size_t offset, ReportBits& bits,
                                               const char* kind) {
    // Each factor is below 2^32, so neither the product nor the sum with a
    // total already capped at kMaxReportBits can overflow 64 bits.
    const std::uint64_t total = std::uint64_t{bits[global_.report_id]} +
                                std::uint64_t{global_.report_size} * global_.report_count;
    if (total > kMaxReportBits) {
      return Fault(offset, std::string(kind) + " report " + std::to_string(global_.report_id) +
                               " grows beyond " + std::to_string(kMaxReportBytes) + " bytes");
    }
    bits[global_.report_id] = static_cast<std::uint32_t>(total);
    return std::nullopt;
  }

  std::span<const std::uint8_t> bytes_;
  ReportLayout layout_;
  GlobalState global_;
  LocalState local_;
  std::vector<GlobalState> stack_;
  std::size_t depth_ = 0;
  bool foundCollection_ = false;
};

}  // namespace

DescriptorParse ParseReportDescriptor(std::span<const std::uint8_t> descriptor) {
  return Parser(descriptor).Run();
}

std::uint16_t ReportByteLength(const ReportBits& bits) {
  if (bits.empty()) return 0;
  std::uint64_t longest = 0;
  for (const auto& entry : bits) longest = std::max<std::uint64_t>(longest, entry.second);
  // The parser caps every report at kMaxReportBytes, so this fits; the
  // clamp only keeps hand-made tables from wrapping around.
  return static_cast<std::uint16_t>(std::min<std::uint64_t>((longest + 7) / 8 + 1, 0xFFFF));
}

}  // namespace hidhost
