/*
 * Turns errno into errors that can be printed and tested for their code.
 */
#include "base/system_error.h"

#include <cctype>
#include <system_error>

namespace base {

std::string SystemError::Message() const {
  return fmt::format("{}{}{}: {}", operation, subject.empty() ? "" : " ", subject, ErrnoText(code));
}

std::unexpected<Error> FailErrno(std::string_view operation, std::string_view subject) {
  // Read before the strings are built, since allocating them may change errno.
  const int code = errno;
  return Fail(SystemError{std::string(operation), std::string(subject), code});
}

bool HasErrno(const Error& error, int code) {
  const auto* system = error.As<SystemError>();
  return system != nullptr && system->code == code;
}

std::string ErrnoText(int code) {
  std::string text = std::generic_category().message(code);
  // tolower takes no negative char, hence the detour through unsigned char.
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace base
