/*
 * Checks the header and footer lines around an armored text. Each frame is split into words and
 * matched against its marker, the format name and the words for the message type. The brand is the
 * one free word, and it must be the same in both frames.
 */
#include "fernlock/frame.h"

#include <optional>
#include <vector>

#include "base/text.h"
#include "fernlock/errors.h"

namespace fernlock {
namespace {

// The unexpected value converts to a Result of any type, so each check can return it directly.
template <typename... Args>
std::unexpected<Error> FailFrame(fmt::format_string<Args...> format, Args&&... args) {
  return Fail(ErrBadFrame{fmt::format(format, std::forward<Args>(args)...)});
}

// The last two words of both frames.
std::optional<std::string_view> getStringForType(MessageType type) {
  switch (type) {
    case MessageTypeEncryption:
      return "ENCRYPTED MESSAGE";
    case MessageTypeAttachedSignature:
      return "SIGNED MESSAGE";
    case MessageTypeDetachedSignature:
      return "DETACHED SIGNATURE";
    // Signcryption and numbers outside the enum have no frame, so parseFrame refuses them before
    // it looks at the text.
    default:
      return std::nullopt;
  }
}

// A frame without words counts as one empty word.
std::vector<std::string_view> Words(std::string_view frame) {
  constexpr std::string_view kSeparators = ">\n\r\t ";
  std::vector<std::string_view> words;
  size_t end = 0;
  for (size_t start = frame.find_first_not_of(kSeparators); start != std::string_view::npos;
       start = frame.find_first_not_of(kSeparators, end)) {
    // At the last word this may be npos; substr then stops at the end of the frame, and the next
    // search finds nothing.
    end = frame.find_first_of(kSeparators, start);
    words.push_back(frame.substr(start, end - start));
  }
  if (words.empty()) words.emplace_back();
  return words;
}

// A frame is: marker [brand] FERNLOCK and the two words of the type. Returns the brand.
Result<std::string> parseFrame(std::string_view frame, MessageType type, std::string_view marker) {
  const std::optional<std::string_view> wanted = getStringForType(type);
  if (!wanted) return FailFrame("Message type {} not found", String(type));
  const std::vector<std::string_view> words = Words(frame);
  const size_t count = words.size();
  // The indexing below relies on this count. "BEGIN KITE FERNLOCK SIGNED MESSAGE" has five words,
  // so words[2] is the format name and words[1] the brand; with four words there is no brand.
  if (count != 4 && count != 5) return FailFrame("wrong number of words ({})", count);

  if (words[0] != marker) return FailFrame("Bad prefix: {} (wanted {})", words[0], marker);
  // Joined with one space, so line breaks or quote marks between the two words make no difference.
  const std::string found = fmt::format("{} {}", words[count - 2], words[count - 1]);
  if (found != *wanted) {
    return FailFrame("wanted {} but got {}", base::Quote(*wanted), base::Quote(found));
  }
  if (words[count - 3] != "FERNLOCK") return FailFrame("bad format name ({})", words[count - 3]);
  return std::string(count == 5 ? words[1] : "");
}

}  // namespace

Result<std::string> CheckArmor62(std::string_view header, std::string_view footer,
                                 MessageType type) {
  ASSIGN_OR_RETURN(std::string brand, parseFrame(header, type, "BEGIN"));
  ASSIGN_OR_RETURN(const std::string footer_brand, parseFrame(footer, type, "END"));
  // A brand in just one frame fails here too, since the other one is empty.
  if (brand != footer_brand) {
    return FailFrame("brand mismatch: {} != {}", base::Quote(brand), base::Quote(footer_brand));
  }
  return brand;
}

}  // namespace fernlock
