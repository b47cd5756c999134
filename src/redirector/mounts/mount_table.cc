#include "redirector/mounts/mount_table.h"

#include <charconv>
#include <optional>
#include <string>
#include <utility>

namespace redirector::mounts {
namespace {

// Removes the text up to the first `separator`, and that separator, from `rest`.
std::string_view TakeUntil(char separator, std::string_view& rest) {
  const std::string_view taken = rest.substr(0, rest.find(separator));
  rest.remove_prefix(taken.size());
  if (!rest.empty()) rest.remove_prefix(1);
  return taken;
}

// The kernel writes a blank, tab, line end or backslash as a backslash and three octal digits.
constexpr size_t kEscapeSize = 4;

std::optional<char> LeadingEscape(std::string_view text) {
  if (text.size() < kEscapeSize || text.front() != '\\') return std::nullopt;
  unsigned char byte = 0;
  const auto [end, error] = std::from_chars(&text[1], text.data() + kEscapeSize, byte, 8);
  if (error != std::errc() || end != text.data() + kEscapeSize) return std::nullopt;
  return static_cast<char>(byte);
}

std::string Unescape(std::string_view field) {
  std::string text;
  while (!field.empty()) {
    const std::optional<char> escaped = LeadingEscape(field);
    text += escaped.value_or(field.front());
    field.remove_prefix(escaped ? kEscapeSize : 1);
  }
  return text;
}

std::string_view UserIdOption(std::string_view options) {
  while (!options.empty()) {
    std::string_view option = TakeUntil(',', options);
    if (TakeUntil('=', option) == "user_id") return option;
  }
  return {};
}

}  // namespace

std::vector<Volume> ParseMountTable(std::string_view table) {
  static constexpr std::string_view kFusePrefix = "fuse.";
  std::vector<Volume> volumes;
  while (!table.empty()) {
    std::string_view line = TakeUntil('\n', table);
    TakeUntil(' ', line);  // The source, which may be empty.
    const std::string_view path = TakeUntil(' ', line);
    const std::string_view type = TakeUntil(' ', line);
    const std::string_view options = TakeUntil(' ', line);
    if (options.empty()) continue;

    Volume volume{.Path = Unescape(path), .Type = Unescape(type), .Owner = "0"};
    if (volume.Type.starts_with(kFusePrefix)) {
      volume.Type.erase(0, kFusePrefix.size());
      volume.Owner = UserIdOption(options);
    }
    volumes.push_back(std::move(volume));
  }
  return volumes;
}

}  // namespace redirector::mounts
