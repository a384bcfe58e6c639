#include "hidhost/sysfs_hidraw.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <utility>

namespace hidhost {
namespace {

constexpr std::string_view kNodePrefix = "hidraw";

// N of a "hidrawN" name; nullopt for any other name.
std::optional<std::uint64_t> NodeNumber(std::string_view name) {
  if (!name.starts_with(kNodePrefix)) return std::nullopt;
  const std::string_view digits = name.substr(kNodePrefix.size());
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

}  // namespace

std::optional<std::vector<std::string>> ListHidrawNodes(const std::filesystem::path& classDir) {
  std::error_code error;
  std::filesystem::directory_iterator it(classDir, error);
  // The class folder only exists while the hidraw driver is loaded.
  if (error == std::errc::no_such_file_or_directory) return std::vector<std::string>{};
  if (error) return std::nullopt;

  std::vector<std::pair<std::uint64_t, std::string>> nodes;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::string name = it->path().filename().string();
    if (const auto number = NodeNumber(name)) nodes.emplace_back(*number, std::move(name));
  }
  if (error) return std::nullopt;

  std::sort(nodes.begin(), nodes.end());
  std::vector<std::string> names;
  names.reserve(nodes.size());
  for (auto& node : nodes) names.push_back(std::move(node.second));
  return names;
}

}  // namespace hidhost
