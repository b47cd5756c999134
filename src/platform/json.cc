#include "platform/json.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <utility>

namespace platform::json {
namespace {

constexpr size_t kMaxDepth = 1000;
constexpr size_t kEscapeSize = 6;  // Of \uXXXX.

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return std::ranges::equal(a, b, {}, lower, lower);
}

// Stores the parser's events straight into the record. No tree is built, so time is linear in the
// input and nothing recurses.
class Binder final : public nlohmann::json::json_sax_t {
 public:
  explicit Binder(Record record) : root_{"", Nested{[all = std::move(record)] { return all; }}} {}

  const std::string& problem() const { return problem_; }

  bool null() override { return true; }
  bool boolean(bool value) override { return Store(value, "boolean"); }
  bool number_integer(int64_t value) override { return Store(value, "number"); }
  bool number_unsigned(uint64_t value) override {
    if (!std::in_range<int64_t>(value)) return SkipOrRefuse(fmt::format("number {}", value));
    return Store(static_cast<int64_t>(value), "number");
  }
  bool number_float(double /*value*/, const std::string& text) override {
    return SkipOrRefuse("number " + text);
  }
  bool string(std::string& value) override { return Store(std::move(value), "string"); }
  bool binary(binary_t& /*value*/) override { return SkipOrRefuse("binary"); }

  bool start_object(size_t /*size*/) override {
    if (const auto* nested = Expected<Nested>()) return Enter({.fields = nested->open()});
    return SkipOrRefuse("object") && Enter({});
  }
  bool key(std::string& name) override {
    Level& level = levels_.back();
    const auto field = std::ranges::find_if(
        level.fields, [&](const Field& known) { return EqualIgnoringCase(known.key, name); });
    level.next = static_cast<size_t>(field - level.fields.begin());
    return true;
  }
  bool end_object() override { return Leave(); }

  bool start_array(size_t /*size*/) override {
    if (const auto* list = Expected<NestedList>()) {
      return Enter({.fields = {{Next()->key, Nested{list->append}}}});
    }
    return SkipOrRefuse("array") && Enter({});
  }
  bool end_array() override { return Leave(); }

  bool parse_error(size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::json::exception& error) override {
    // The text begins with the library's own code for the error, in square brackets.
    const std::string_view text = error.what();
    return Refuse(std::string(text.substr(text.find(' ') + 1)));
  }

 private:
  // An open object or array. One that is being skipped has no fields.
  struct Level {
    Record fields;
    size_t next = 0;  // The field that the next value is for; past the end if there is none.
  };

  const Field* Next() const {
    if (levels_.empty()) return &root_;
    const Level& level = levels_.back();
    return level.next < level.fields.size() ? &level.fields[level.next] : nullptr;
  }

  template <typename Target>
  const Target* Expected() const {
    const Field* field = Next();
    return field != nullptr ? std::get_if<Target>(&field->target) : nullptr;
  }

  template <typename T>
  bool Store(T value, std::string_view kind) {
    T* const* target = Expected<T*>();
    if (target == nullptr) return SkipOrRefuse(kind);
    **target = std::move(value);
    return true;
  }

  // For a value that cannot be stored, which is fine only if no field wants it.
  bool SkipOrRefuse(std::string_view kind) {
    const Field* field = Next();
    if (field == nullptr) return true;
    if (field == &root_) return Refuse(fmt::format("expected an object, got {}", kind));
    return Refuse(fmt::format("unexpected {} for \"{}\"", kind, field->key));
  }

  bool Enter(Level level) {
    if (levels_.size() == kMaxDepth) return Refuse("nested too deeply");
    levels_.push_back(std::move(level));
    return true;
  }

  bool Leave() {
    levels_.pop_back();
    return true;
  }

  bool Refuse(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }

  Field root_;
  std::vector<Level> levels_;
  std::string problem_;
};

// The number in the \u escape that `text` starts with; 0 if it starts with none.
unsigned LeadingCodeUnit(std::string_view text) {
  unsigned unit = 0;
  if (text.starts_with("\\u") && text.size() >= kEscapeSize) {
    std::from_chars(&text[2], text.data() + kEscapeSize, unit, 16);
  }
  return unit;
}

// Turns bytes that are not UTF-8, and escapes of half a surrogate pair, into U+FFFD. The parser
// would refuse the whole document for one such character in a text that is only ever shown.
std::string WithValidCharacters(std::string_view document) {
  const std::string quoted = nlohmann::json(document).dump(
      -1, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
  auto text = nlohmann::json::parse(quoted).get<std::string>();

  const auto unit_at = [&](size_t at) {
    return LeadingCodeUnit(std::string_view(text).substr(at));
  };
  const auto is_high = [](unsigned unit) { return (unit & 0xfc00) == 0xd800; };
  const auto is_low = [](unsigned unit) { return (unit & 0xfc00) == 0xdc00; };
  for (size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 2)) {
    if (is_high(unit_at(at)) && is_low(unit_at(at + kEscapeSize))) {
      at += kEscapeSize;
    } else if (is_high(unit_at(at)) || is_low(unit_at(at))) {
      text.replace(at, kEscapeSize, "\\ufffd");
    }
  }
  return text;
}

Result<void> Parse(std::string_view text, Record record, bool to_the_end) {
  Binder binder(std::move(record));
  if (!nlohmann::json::sax_parse(WithValidCharacters(text), &binder,
                                 nlohmann::json::input_format_t::json, to_the_end)) {
    return Fail("{}", binder.problem());
  }
  return {};
}

}  // namespace

Result<void> Decode(std::string_view text, Record record) {
  return Parse(text, std::move(record), /*to_the_end=*/true);
}

Result<void> DecodeFirst(std::string_view text, Record record) {
  return Parse(text, std::move(record), /*to_the_end=*/false);
}

Result<std::string> Encode(const std::vector<Member>& members, Layout layout) try {
  auto object = nlohmann::ordered_json::object();
  for (const Member& member : members) {
    std::visit([&](const auto& value) { object[std::string(member.key)] = value; }, member.value);
  }
  return object.dump(layout == Layout::kIndented ? 2 : -1, ' ', /*ensure_ascii=*/false,
                     nlohmann::ordered_json::error_handler_t::replace);
} catch (const nlohmann::json::exception& error) {
  return Fail("{}", error.what());
}

}  // namespace platform::json
