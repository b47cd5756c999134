#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/stream.h"
#include "fernlock/encoding/basex/encoding.h"

// Armored text is a header frame, a body and a footer frame, each ended by a punctuation byte:
//
//   BEGIN FERNLOCK DETACHED SIGNATURE. kXR7VktZdyH7rvq ... . END FERNLOCK DETACHED SIGNATURE.
namespace fernlock {

struct armorParams {
  int64_t BytesPerWord;  // These two are for writers; a reader ignores all breaks.
  int64_t WordsPerLine;
  uint8_t Punctuation;
  const basex::Encoding* Encoding;
};

inline constexpr armorParams Armor62Params{.BytesPerWord = 15,
                                           .WordsPerLine = 200,
                                           .Punctuation = '.',
                                           .Encoding = &basex::Base62StdEncoding};

// The frames of a message whose body has been read, without white space at their ends.
class Frame {
 public:
  virtual ~Frame() = default;

  [[nodiscard]] virtual Result<std::string> GetFooter() const = 0;
  [[nodiscard]] virtual Result<std::string> GetHeader() const = 0;
};

struct ArmorStream {
  std::unique_ptr<Frame> frame;
  // Reads through `frame`. It ends only once the footer and all that follows are found in order.
  std::unique_ptr<base::Reader> body;
};

// `text` must outlive the result.
ArmorStream newArmorDecoderStream(base::Reader& text, const armorParams& params);

struct Dearmored {
  std::string body;
  std::string header;
  std::string footer;
};

// Takes a whole message apart. CheckArmor62 looks at the words of its frames.
[[nodiscard]] Result<Dearmored> armorOpen(std::string_view text, const armorParams& params);
[[nodiscard]] Result<Dearmored> Armor62Open(std::string_view text);

}  // namespace fernlock
