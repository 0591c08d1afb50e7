#pragma once
// Shared pieces of the export tests: table rows by name, a scratch folder, whole-file reads, and a system
// repository double with the real key arithmetic.
#include <gmock/gmock.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/keys/VirtualKeys.h"
#include "repository/System.h"
#include "support/Mocks.h"
#include "support/Scratch.h"

namespace quarn::test::exports {

inline const quarn::platform::keys::TVirtualKeyDetail& KeyRow(std::string_view AConstantName, std::uint8_t AValue = 0) {
  for (const auto& row : quarn::platform::keys::TVirtualKeys)
    if (AConstantName.empty() ? row.Value == AValue && row.ConstantName.empty() : row.ConstantName == AConstantName)
      return row;
  throw std::out_of_range("no such key row");
}

inline std::string ReadWholeFile(const std::filesystem::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteWholeFile(const std::filesystem::path& APath, std::string_view AText) {
  std::ofstream out(APath, std::ios::binary);
  out << AText;
}

// The names of the folder's entries, hidden ones included.
inline std::set<std::string> FolderEntries(const std::filesystem::path& AFolder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(AFolder)) names.insert(entry.path().filename().string());
  return names;
}

class ScratchFolder {
public:
  ScratchFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("vindra-exports-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    RemoveScratchFolder(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    if (!std::getenv("VINDRA_KEEP_SCRATCH")) RemoveScratchFolder(path_);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

// A system repository whose key arithmetic and texts are the real repository's, with a free or taken answer per
// (modifiers, key) and a counted atom; it stops there (no file, dialog or opener is real).
class FakeSystem : public testing::NiceMock<MockSystemRepository> {
public:
  static constexpr std::uint16_t kAtom = 0xC123;

  FakeSystem() {
    using testing::_;
    using testing::Invoke;
    using testing::Return;
    ON_CALL(*this, ShortCut(_, _)).WillByDefault(Invoke([this](std::uint16_t key, platform::TShiftState shift) {
      return real_.ShortCut(key, shift);
    }));
    ON_CALL(*this, ModifiersToShiftState(_)).WillByDefault(Invoke([this](int m) {
      return real_.ModifiersToShiftState(m);
    }));
    ON_CALL(*this, ModifiersToString(_)).WillByDefault(Invoke([this](int m) { return real_.ModifiersToString(m); }));
    ON_CALL(*this, GlobalAddAtom(_)).WillByDefault(Return(kAtom));
    ON_CALL(*this, IsHotKeyRegisteredByTheOperatingSystem(_, _, _, _))
        .WillByDefault(Invoke([this](platform::HWND, int, std::uint32_t modifiers, std::uint32_t key) {
          return taken.count({modifiers, key}) != 0;
        }));
  }

  std::set<std::pair<std::uint32_t, std::uint32_t>> taken;  // (hot-key modifiers, virtual key)

private:
  shortcut::repository::TSystemRepository real_{std::make_shared<platform::Environment>()};
};

// An IDE whose keyboard services know the given bindings (module names per shortcut), and can be made to fail.
class FakeToolsApi : public testing::NiceMock<MockToolsApiRepository> {
public:
  FakeToolsApi() {
    ON_CALL(*this, GetKeyboardBindingsDetails(testing::_)).WillByDefault(testing::Invoke([this](platform::TShortCut s) {
      ++lookUps;
      if (s == failOn) throw std::runtime_error("keyboard services went away");
      std::vector<shortcut::repository::TModuleDetail> details;
      if (auto it = bindings.find(s); it != bindings.end())
        for (const std::string& module : it->second) {
          shortcut::repository::TModuleDetail detail;
          detail.Module = module;
          details.push_back(std::move(detail));
        }
      return details;
    }));
  }
  std::map<platform::TShortCut, std::vector<std::string>> bindings;
  platform::TShortCut failOn = 0;
  int lookUps = 0;
};

}  // namespace quarn::test::exports
