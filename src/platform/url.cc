#include "platform/url.h"

#include <curl/curl.h>

#include <memory>
#include <string_view>

#include "base/text.h"

namespace platform {
namespace {

std::unexpected<Error> FailParse(std::string_view text, CURLUcode code) {
  return Fail("parse {}: {}", base::Quote(text), curl_url_strerror(code));
}

std::string QueryEscape(std::string_view text) {
  constexpr std::string_view kUnreserved =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~";
  std::string escaped;
  for (const char c : text) {
    if (kUnreserved.contains(c)) {
      escaped += c;
    } else if (c == ' ') {
      escaped += '+';
    } else {
      escaped += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return escaped;
}

}  // namespace

Result<Url> Url::Parse(const std::string& text) {
  if (text.contains('\0')) return FailParse(text, CURLUE_MALFORMED_INPUT);
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  const CURLUcode parsed =
      curl_url_set(url.get(), CURLUPART_URL, text.c_str(),
                   CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE | CURLU_URLENCODE);
  if (parsed != CURLUE_OK) return FailParse(text, parsed);

  const auto get = [&](CURLUPart part, unsigned flags) -> Result<std::string> {
    char* value = nullptr;
    const CURLUcode code = curl_url_get(url.get(), part, &value, flags);
    const std::unique_ptr<char, decltype(&curl_free)> owner(value, curl_free);
    if (code != CURLUE_OK) return FailParse(text, code);
    return value;
  };
  Url parts;
  ASSIGN_OR_RETURN(parts.text, get(CURLUPART_URL, 0));
  ASSIGN_OR_RETURN(parts.scheme, get(CURLUPART_SCHEME, 0));
  ASSIGN_OR_RETURN(parts.path, get(CURLUPART_PATH, CURLU_URLDECODE));
  return parts;
}

std::string EncodeForm(const FormValues& values) {
  std::string form;
  for (const auto& [key, value] : values) {
    form += fmt::format("{}{}={}", form.empty() ? "" : "&", QueryEscape(key), QueryEscape(value));
  }
  return form;
}

}  // namespace platform
