#pragma once
// An IDE with add-on experts, for the expert elements' tests: the shared fake IDE (registry, files, version
// records per DLL, the IDE's base key, package version, IDE name and loaded packages, INI and XML files).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ShortCutList.h"
#include "element/keymaps/KeyNotation.h"
#include "platform/keys/ShortCutText.h"
#include "platform/text/Text.h"
#include "support/FakeIde.h"
#include "support/ItemRows.h"

namespace quarn::test::experts {

namespace repo = quarn::shortcut::repository;
using platform::ShiftFlag;
using platform::TShortCut;
using platform::registry::ERegistryException;
using quarn::test::RegValue;

// A shortcut written in the keymap notation, for expectations.
inline TShortCut Key(std::string_view notation) {
  const auto parsed = shortcut::element::keymaps::ParseKeyNotation(notation);
  if (!parsed) throw std::logic_error("bad notation in test: " + std::string(notation));
  return platform::keys::ShortCut(parsed->Key, parsed->Shift);
}

inline platform::tagVS_FIXEDFILEINFO Version(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
  return FileVersion(a, b, c, d);
}

inline constexpr const char* kBaseKey = "Software\\Embarcadero\\BDS\\20.0";
inline constexpr const char* kAppData = "C:\\users\\developer\\AppData\\Roaming\\";

// The shared fake IDE with the members the expert tests change, by their old names.
struct ExpertIde {
  std::shared_ptr<FakeIde> factory = std::make_shared<FakeIde>();
  FakeRegistry& registry = factory->registry;
  std::shared_ptr<FakeSystem>& system = factory->system;
  std::shared_ptr<FakeToolsApi>& toolsApi = factory->toolsApi;

  std::optional<std::string>& baseKey = toolsApi->baseKey;
  std::optional<std::string>& appData = system->appData;
  int& packageVersion = toolsApi->packageVersion;
  std::optional<std::string>& ideName = toolsApi->ideName;
  std::set<std::string>& loadedPackages = toolsApi->loadedPackages;  // folded
  std::set<std::string>& existingFiles = system->files;  // folded

  ExpertIde() {
    appData = kAppData;
    ideName = "XE12";
  }
  ExpertIde(const ExpertIde&) = delete;
  ExpertIde& operator=(const ExpertIde&) = delete;

  // Lists a DLL expert under the IDE's Experts key, present on disk with that version.
  void InstallDll(const std::string& expertName, const std::string& path,
                  std::optional<platform::tagVS_FIXEDFILEINFO> version) {
    registry.Set(std::string(kBaseKey) + "\\Experts", expertName, path);
    system->AddFile(path).SetVersion(path, version);
  }

  void AddIniFile(const std::string& name, const FakeFiles::IniSections& sections) {
    existingFiles.insert(platform::text::FoldCase(name));
    factory->files->Ini(name, sections);
  }
  // The document of a file on disk, filled in by the test; a file that does not parse gives nullptr.
  std::shared_ptr<XmlNode> AddXmlFile(const std::string& name, bool parses = true) {
    existingFiles.insert(platform::text::FoldCase(name));
    if (parses) return factory->files->Xml(name);
    factory->files->BrokenXml(name);
    return nullptr;
  }
  FileCounts& XmlCounts() { return factory->files->XmlCounts(); }
  FileCounts& IniCounts() { return factory->files->IniCounts(); }

  // Creates the element, asks IsUseable, populates it when usable: what the element registry does.
  template <typename TElement>
  std::shared_ptr<TElement> Collect(bool expectUseable = true) {
    auto element = std::make_shared<TElement>(factory);
    EXPECT_EQ(element->IsUseable(), expectUseable) << element->UnusableReason();
    if (expectUseable) element->RetrieveShortCuts();
    return element;
  }
};

using test::Item;
using test::Items;

using test::KeyOf;

}  // namespace quarn::test::experts
