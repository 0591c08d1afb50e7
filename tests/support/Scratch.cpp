/*
 * Creates and deletes the temporary folders tests work in, and changes variables of the process
 * environment. Creation fails by throwing, removal by returning false after a line on stderr, and
 * setting a variable reports nothing. No state is kept between calls, so the caller holds the path
 * and passes it back for removal.
 */
#include "support/Scratch.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <random>
#include <stdexcept>
#include <vector>

namespace quarn::test {

std::filesystem::path MakeScratchFolder(const std::string& prefix) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
    std::error_code ec;
    // Creating the folder is itself the check for a free name, so two processes drawing the same
    // number cannot both get it.
    if (std::filesystem::create_directory(folder, ec)) return folder;  // false: it was there already
    if (ec) throw std::filesystem::filesystem_error("cannot make a temporary folder", folder, ec);
  }
  throw std::runtime_error("cannot make a temporary folder: every name tried was taken");
}

bool RemoveScratchFolder(const std::filesystem::path& folder) noexcept {
  namespace fs = std::filesystem;
  const auto leftBehind = [&folder](const fs::path& entry, const std::string& reason) {
    std::cerr << "scratch folder " << folder.string() << " left behind: cannot remove " << entry.string() << ": "
              << reason << std::endl;
    return false;
  };
  try {
    std::error_code ec;
    // Links are not followed: if the folder is itself a symbolic link, only the link goes and its
    // target stays.
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (!fs::exists(status)) return true;
    if (ec) return leftBehind(folder, ec.message());
    // With a/b below the folder the list is folder, folder/a, folder/a/b, so each directory is
    // empty when its turn comes.
    std::vector<fs::path> entries{folder};  // parents before their children: removed from the end
    if (fs::is_directory(status)) {
      for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        entries.push_back(it->path());
      }
      if (ec) return leftBehind(folder, ec.message());
    }
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      // An entry that has gone meanwhile gives false without an error, which counts as removed.
      if (!fs::remove(*entry, ec) && ec) return leftBehind(*entry, ec.message());
    }
    return true;
  } catch (const std::exception& e) {
    return leftBehind(folder, e.what());
  }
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
