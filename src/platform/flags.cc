#include "platform/flags.h"

#include <algorithm>
#include <optional>

#include "base/text.h"

namespace platform {
namespace {

using Args = std::span<const std::string>;

const std::string& TakeFirst(Args& args) {
  const std::string& first = args.front();
  args = args.subspan(1);
  return first;
}

// Stores `option`, which is given without its dashes, taking its value from `rest` if need be.
Result<void> ParseOption(std::span<const Flag> flags, std::string_view option, Args& rest) {
  const std::string_view name = option.substr(0, option.find('='));
  std::optional<std::string_view> value;
  if (name.size() < option.size()) value = option.substr(name.size() + 1);

  const auto flag = std::ranges::find(flags, name, &Flag::name);
  if (flag == flags.end()) {
    if (name == "h" || name == "help") return Fail(ErrHelp);
    return Fail("unknown option: -{}", name);
  }
  if (bool* const* boolean = std::get_if<bool*>(&flag->value)) {
    const std::optional<bool> parsed = base::ParseBool(value.value_or("true"));
    if (!parsed) return Fail("option takes true or false: -{}", option);
    **boolean = *parsed;
    return {};
  }
  if (!value && rest.empty()) return Fail("option needs a value: -{}", name);
  *std::get<std::string*>(flag->value) = value ? *value : TakeFirst(rest);
  return {};
}

}  // namespace

Result<Args> ParseFlags(std::span<const Flag> flags, Args args) {
  while (!args.empty() && args.front().size() > 1 && args.front().starts_with('-')) {
    const std::string_view arg = TakeFirst(args);
    if (arg == "--") break;
    RETURN_IF_ERROR(ParseOption(flags, arg.substr(arg.starts_with("--") ? 2 : 1), args));
  }
  return args;
}

std::string DescribeFlags(std::span<const Flag> flags) {
  std::string text;
  for (const Flag& flag : flags) {
    std::string syntax(flag.name);
    std::string preset;
    if (std::string* const* value = std::get_if<std::string*>(&flag.value)) {
      syntax += " TEXT";
      preset = base::Quote(**value);
    } else {
      preset = fmt::to_string(*std::get<bool*>(flag.value));
    }
    text += fmt::format("  -{:<22} {} (default {})\n", syntax, flag.usage, preset);
  }
  return text;
}

}  // namespace platform
