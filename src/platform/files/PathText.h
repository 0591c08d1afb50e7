#pragma once
// Paths and the UTF-8 text the program keeps them in. On Windows a path is UTF-16, and the narrow constructor
// of std::filesystem::path reads the ANSI code page, which garbles every name outside it: every path made from
// text goes through PathFromUtf8, and every path shown goes through PathToUtf8. On Linux both keep the bytes.
#include <filesystem>
#include <string>
#include <string_view>

namespace quarn::platform {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace quarn::platform
