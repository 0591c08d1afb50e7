#pragma once
// A CnWizards installation for the element's tests, on the shared fake IDE: registry values, existing paths,
// loaded modules, and XML files written from node trees (or files that fail to parse).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "element/CnWizards.h"
#include "platform/text/Text.h"
#include "support/FakeIde.h"
#include "support/ItemRows.h"

namespace quarn::test::cnwizards {

namespace text = platform::text;
using platform::registry::ERegistryException;

inline constexpr const char* kDllFolder = "C:\\Program Files (x86)\\CnPack\\CnWizards\\";
inline constexpr const char* kDllPath = "C:\\Program Files (x86)\\CnPack\\CnWizards\\CnWizards_DXE12.dll";
inline constexpr const char* kAppData = "C:\\users\\developer\\AppData\\Roaming\\";

// A registry value: a string (REG_SZ), an integer (REG_DWORD) or binary bytes.
struct Binary {};
using RegValue = std::variant<std::string, std::int32_t, Binary>;

inline void SetValue(FakeRegistry& registry, const std::string& key, const std::string& name, const RegValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) {
    registry.Set(key, name, *s);
  } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
    registry.Set(key, name, *i);
  } else {
    registry.SetBinary(key, name, {0x01, 0x02});
  }
}

// An entry <o> of a CnWizards collection, with the named text fields.
inline std::shared_ptr<XmlNode> Entry(const std::shared_ptr<XmlNode>& parent,
                                      std::initializer_list<std::pair<const char*, const char*>> fields) {
  auto entry = parent->Add("o");
  for (const auto& [name, value] : fields) entry->Add(name, value);
  return entry;
}

// A document holding one root element of that name, as a file without declaration parses.
inline std::shared_ptr<XmlNode> Document(const std::string& rootName, std::shared_ptr<XmlNode>* root) {
  auto document = std::make_shared<XmlNode>();
  *root = document->Add(rootName);
  return document;
}

// The whole installation, in the fake IDE that Factory() makes; every repository it hands out reads it.
struct Installation {
  FakeRegistry registry;
  std::shared_ptr<FakeFiles> xml = std::make_shared<FakeFiles>();
  std::set<std::string> files;  // existing files, compared without case
  std::set<std::string> directories;  // existing folders, with their trailing delimiter
  std::map<std::string, std::string> modules;  // lower-case module name -> full path
  std::optional<std::string> appData = std::string(kAppData);
  std::string ideName = "XE12";
  int packageVersion = 26;

  Installation() {
    registry.Set("Software\\Embarcadero\\BDS\\20.0\\Experts", "CnWizards_DXE12", std::string(kDllPath));
    files.insert(text::AsciiLower(kDllPath));
  }

  // The DLL loaded in the IDE under that module name, and the Option key present.
  Installation& Loaded(const std::string& moduleName = "CnWizards_DXE12.dll") {
    modules[text::AsciiLower(moduleName)] = std::string(kDllFolder) + moduleName;
    registry.AddKey("\\Software\\CnPack\\CnWizards\\Option");
    return *this;
  }
  // An XML file with that document; nullptr: a file that fails to parse.
  Installation& File(const std::string& path, std::shared_ptr<XmlNode> document) {
    files.insert(text::AsciiLower(path));
    if (document) {
      xml->Xml(path, std::move(document));
    } else {
      xml->BrokenXml(path);
    }
    return *this;
  }
  Installation& Directory(const std::string& path) {
    directories.insert(text::AsciiLower(path));
    return *this;
  }
  Installation& ShortCut(const std::string& name, const RegValue& value) {
    SetValue(registry, "\\Software\\CnPack\\CnWizards\\ShortCuts", name, value);
    return *this;
  }
  Installation& Active(const std::string& name, const RegValue& value) {
    SetValue(registry, "\\Software\\CnPack\\CnWizards\\Active", name, value);
    return *this;
  }
  Installation& Option(const std::string& name, const RegValue& value) {
    SetValue(registry, "\\Software\\CnPack\\CnWizards\\Option", name, value);
    return *this;
  }

  std::shared_ptr<FakeIde> Factory() const {
    auto ide = std::make_shared<FakeIde>();
    ide->registry = registry;
    for (const auto& file : files) ide->system->AddFile(file);
    for (const auto& directory : directories) ide->system->AddDirectory(directory);
    for (const auto& [name, path] : modules) ide->system->AddModule(name, path);
    ide->system->appData = appData;
    ide->system->SetVersion(kDllPath, FileVersion(1, 3, 0x15));
    ide->toolsApi->ideName = ideName;
    ide->toolsApi->packageVersion = packageVersion;
    ide->files = xml;
    return ide;
  }
};

using test::Item;
using test::Items;

// A populated element over the installation.
inline std::shared_ptr<shortcut::element::TCnWizards> Populate(const Installation& installation) {
  auto element = std::make_shared<shortcut::element::TCnWizards>(installation.Factory());
  element->RetrieveShortCuts();
  return element;
}

using test::KeyOf;
using test::RowOf;

}  // namespace quarn::test::cnwizards
