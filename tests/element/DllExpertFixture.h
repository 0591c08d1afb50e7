#pragma once
// A fixture for the DLL expert elements: the shared fake IDE with one expert DLL.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/IShortCutList.h"
#include "platform/keys/ShortCutText.h"
#include "platform/text/Text.h"
#include "support/FakeIde.h"
#include "support/ItemRows.h"

namespace quarn::test::dllexpert {

namespace repo = quarn::shortcut::repository;
using platform::TShortCut;

inline std::uint32_t VersionMS(std::uint16_t AMajor, std::uint16_t AMinor) {
  return (static_cast<std::uint32_t>(AMajor) << 16) | AMinor;
}

// An IDE (base key Software\Embarcadero\BDS\20.0, BDS version 20) on the shared fake IDE, with one expert DLL
// whose version a test chooses. Every factory call makes a new registry repository.
struct DllExpertFixture : testing::Test {
  std::shared_ptr<FakeIde> factory = std::make_shared<FakeIde>();
  FakeRegistry& hive = factory->registry;
  std::string baseKey = "Software\\Embarcadero\\BDS\\20.0";

  // Lists the DLL under the IDE's Experts key with that file version.
  void InstallDll(const std::string& AExpertName, const std::string& APath, std::uint32_t AVersionMS,
                  std::uint32_t AVersionLS = 0) {
    hive.Set(baseKey + "\\Experts", AExpertName, APath);
    platform::tagVS_FIXEDFILEINFO info;
    info.dwFileVersionMS = AVersionMS;
    info.dwFileVersionLS = AVersionLS;
    factory->system->AddFile(APath).SetVersion(APath, info);
  }
  void AddFile(const std::string& AName) { factory->system->AddFile(AName); }
};

// Shortcut values written as the IDE composes them.
inline constexpr TShortCut kShift = 0x2000, kCtrl = 0x4000, kAlt = 0x8000;

}  // namespace quarn::test::dllexpert
