#include "support/Scratch.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace quarn::test {

std::filesystem::path MakeScratchFolder(const std::string& prefix) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
    std::error_code ec;
    if (std::filesystem::create_directory(folder, ec)) return folder;  // false: it was there already
    if (ec) throw std::filesystem::filesystem_error("cannot make a temporary folder", folder, ec);
  }
  throw std::runtime_error("cannot make a temporary folder: every name tried was taken");
}

void SetEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // An empty value removes the variable.
  ::_putenv_s(name.c_str(), value ? value->c_str() : "");
#else
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
#endif
}

}  // namespace quarn::test
