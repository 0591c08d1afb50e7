#include "platform/json/ParseErrorText.h"

#include <cstdio>

#include "platform/text/Text.h"

namespace quarn::platform::json {

std::string ParseErrorText(const nlohmann::json::exception& error) {
  std::string what = error.what();
  if (auto close = what.find("] "); what.starts_with("[json.exception") && close != std::string::npos)
    what.erase(0, close + 2);
  if (text::IsValidUtf8(what)) return what;
  std::string escaped;
  escaped.reserve(what.size() + 8);
  for (const char c : what) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      escaped += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      escaped += hex;
    }
  }
  return escaped;
}

}  // namespace quarn::platform::json
