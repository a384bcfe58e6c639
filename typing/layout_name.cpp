#include "typing/layout_name.h"

#include <algorithm>

namespace typing {

namespace {

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '+';
}

bool IsName(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsNameCharacter);
}

std::string_view FirstOfList(std::string_view list) {
  return list.substr(0, list.find(','));
}

// The value of KEY= on a line of a shell-variable file, without its quotes.
std::optional<std::string_view> ValueOf(std::string_view text, std::string_view key) {
  std::optional<std::string_view> value;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    const std::size_t blank = line.find_first_not_of(" \t");
    line = blank == std::string_view::npos ? std::string_view() : line.substr(blank);
    if (line.substr(0, key.size()) == key && line.substr(key.size(), 1) == "=") {
      std::string_view rest = line.substr(key.size() + 1);
      while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t')) {
        rest.remove_suffix(1);
      }
      if (rest.size() >= 2 && (rest.front() == '"' || rest.front() == '\'') &&
          rest.back() == rest.front()) {
        rest = rest.substr(1, rest.size() - 2);
      }
      // A later assignment wins, as in the shell.
      value = rest;
    }
    start = end + 1;
  }
  return value;
}

}  // namespace

std::string LayoutName::Text() const {
  return variant.empty() ? layout : layout + "(" + variant + ")";
}

std::optional<LayoutName> ParseLayoutName(std::string_view text) {
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos) {
    if (!IsName(text)) return std::nullopt;
    return LayoutName{std::string(text), {}};
  }
  if (text.back() != ')') return std::nullopt;
  const std::string_view layout = text.substr(0, open);
  const std::string_view variant = text.substr(open + 1, text.size() - open - 2);
  if (!IsName(layout) || !IsName(variant)) return std::nullopt;
  return LayoutName{std::string(layout), std::string(variant)};
}

std::optional<LayoutName> FirstLayout(std::string_view layouts, std::string_view variants) {
  const std::string_view layout = FirstOfList(layouts);
  const std::string_view variant = FirstOfList(variants);
  if (!IsName(layout)) return std::nullopt;
  if (!variant.empty() && !IsName(variant)) return LayoutName{std::string(layout), {}};
  return LayoutName{std::string(layout), std::string(variant)};
}

std::optional<LayoutName> LayoutOfKeyboardFile(std::string_view text) {
  const std::optional<std::string_view> layouts = ValueOf(text, "XKBLAYOUT");
  if (!layouts) return std::nullopt;
  return FirstLayout(*layouts, ValueOf(text, "XKBVARIANT").value_or(std::string_view()));
}

}  // namespace typing
