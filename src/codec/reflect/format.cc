/*
 * Turns a reflected value into text for messages. Format starts FormatLevels with a budget of
 * kLevels; that function switches on the kind and calls itself for what a value holds, either
 * directly or through Join and FormatRecord. The budget shrinks by one for elements, entries,
 * fields and pointer targets, so a value that reaches itself through them still ends in "...".
 */
#include <fmt/format.h>

#include <complex>
#include <string>

#include "codec/reflect/type_of.h"

namespace codec {
namespace {

// Values may contain themselves, and no message gains from more levels than this.
constexpr int kLevels = 8;

std::string FormatLevels(Value value, int levels);

// The texts that `item` gives for 0 to `count` - 1, between two brackets.
template <typename Item>
std::string Join(char open, size_t count, Item item, char close) {
  std::string text(1, open);
  for (size_t i = 0; i < count; ++i) {
    if (text.size() > 1) text += ' ';
    text += item(i);
  }
  return text + close;
}

std::string FormatRecord(Value record, int levels) {
  if (const auto* time = record.As<Time>()) {
    return fmt::format("{{{} s, {} ns, offset {}}}", time->seconds, time->nanoseconds,
                       time->utc_offset);
  }
  const auto field = [&](size_t i) -> std::string {
    const FieldDescriptor& descriptor = record.type()->fields[i];
    if (descriptor.type == nullptr) return "";
    return fmt::format("{}:{}", descriptor.name, FormatLevels(record.Field(i), levels - 1));
  };
  return Join('{', record.type()->fields.size(), field, '}');
}

template <typename Part>
std::string FormatComplex(std::complex<Part> number) {
  // The + flag prints the sign of either half-line, so it doubles as the operator: 1.5 and 0.5
  // give (1.5+0.5i), 1.5 and -0.5 give (1.5-0.5i).
  return fmt::format("({}{:+}i)", number.real(), number.imag());
}

std::string FormatLevels(Value value, int levels) {
  // Runs before the level check, so a null shows as such even when no levels are left. A null list
  // looks like an empty one, while a null map gives <nil> and an empty map {}.
  if (!value.IsValid() || value.IsNull()) return value.kind() == Kind::kList ? "[]" : "<nil>";
  if (levels == 0) return "...";
  const auto element = [&](size_t i) { return FormatLevels(value.Index(i), levels - 1); };
  const auto entry = [&](size_t i) {
    return FormatLevels(value.KeyAt(i), levels - 1) + ':' +
           FormatLevels(value.ValueAt(i), levels - 1);
  };
  switch (value.kind()) {
    case Kind::kBool:
      return fmt::to_string(value.GetBool());
    case Kind::kString:
      return value.GetString();
    case Kind::kComplex:
      if (const auto* narrow = value.As<std::complex<float>>()) return FormatComplex(*narrow);
      return FormatComplex(value.Ref<const std::complex<double>>());
    case Kind::kArray:
      // An array is printed through its list view at the same level, so its brackets cost one
      // level and not two.
      return FormatLevels(value.AsList().Held(), levels);
    case Kind::kList:
      return Join('[', value.Len(), element, ']');
    case Kind::kMap:
      return Join('{', value.Len(), entry, '}');
    case Kind::kRecord:
      return FormatRecord(value, levels);
    case Kind::kAny:
      return FormatLevels(value.Elem(), levels);
    case Kind::kPointer:
      return '&' + FormatLevels(value.Elem(), levels - 1);
    case Kind::kRawAddress:
      return fmt::to_string(value.Ref<void* const>());
    default:
      if (IsSigned(value.kind())) return fmt::to_string(value.GetInt());
      if (IsUnsigned(value.kind())) return fmt::to_string(value.GetUint());
      if (IsFloat(value.kind())) return fmt::to_string(value.GetFloat());
      return fmt::format("<{}>", KindName(value.kind()));
  }
}

}  // namespace

std::string Format(Value value) { return FormatLevels(value, kLevels); }

}  // namespace codec
