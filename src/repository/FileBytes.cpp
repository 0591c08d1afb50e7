#include "repository/FileBytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/files/FileSystem.h"

namespace quarn::shortcut::repository {

std::optional<std::string> ReadFileBytes(const platform::Environment* environment, std::string_view fileName) {
  if (environment != nullptr && environment->files) return environment->files->ReadFile(fileName);
  if (fileName.empty()) return std::nullopt;
  const std::filesystem::path path{std::string(fileName)};
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace quarn::shortcut::repository
