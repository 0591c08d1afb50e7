#pragma once
// An IDE with add-on experts, for the expert elements' tests: the shared fake IDE (registry, files, version
// records per DLL, the IDE's base key, package version, IDE name and loaded packages) with INI and XML files
// held in memory.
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
#include "platform/text/Text.h"
#include "platform/keys/ShortCutText.h"
#include "support/FakeIde.h"
#include "support/ItemRows.h"

namespace quarn::test::experts {

namespace repo = quarn::shortcut::repository;
using platform::ShiftFlag;
using platform::TShortCut;
using platform::registry::ERegistryException;
using quarn::test::RegValue;

// INI files by name (letter case ignored), each section -> key -> value.
class FakeIniFile : public repo::IIniFileRepository {
public:
  using Sections = std::map<std::string, std::map<std::string, std::string>>;
  void OpenFile(const std::string& AFileName) override {
    ++opens;
    current_ = platform::text::FoldCase(AFileName);
  }
  bool Exists(const std::string& ASection, const std::string& AIdent) override { return Lookup(ASection, AIdent) != nullptr; }
  std::string ReadString(const std::string& ASection, const std::string& AIdent, const std::string& ADefault) override {
    const std::string* v = Lookup(ASection, AIdent);
    return v ? *v : ADefault;
  }
  std::map<std::string, Sections> files;  // keys folded
  int opens = 0;

private:
  const std::string* Lookup(const std::string& ASection, const std::string& AIdent) {
    const auto file = files.find(current_);
    if (file == files.end()) return nullptr;
    const auto section = file->second.find(ASection);
    if (section == file->second.end()) return nullptr;
    const auto key = section->second.find(AIdent);
    return key == section->second.end() ? nullptr : &key->second;
  }
  std::string current_;
};

// An element or attribute node.
class FakeXmlNode : public quarn::shortcut::repository::INodeXml {
public:
  explicit FakeXmlNode(std::string value = {}) : value_(std::move(value)) {}
  // Adds (or returns) the child element of that name.
  std::shared_ptr<FakeXmlNode> Element(const std::string& name) {
    for (auto& [n, child] : children_) {
      if (n == name) return child;
    }
    children_.emplace_back(name, std::make_shared<FakeXmlNode>());
    return children_.back().second;
  }
  FakeXmlNode& Attribute(const std::string& name, std::string value) {
    attributes_[name] = std::make_shared<FakeXmlNode>(std::move(value));
    return *this;
  }
  quarn::shortcut::repository::INodeXmlPtr GetNode(const std::string& ANodeName) override {
    for (auto& [n, child] : children_) {
      if (n == ANodeName) return child;
    }
    return nullptr;
  }
  quarn::shortcut::repository::INodeXmlPtr FindAttribute(const std::string& AAttributeName) override {
    const auto it = attributes_.find(AAttributeName);
    return it == attributes_.end() ? nullptr : it->second;
  }
  std::string NodeValue() override { return value_; }
  int ChildNodesCount() override { return static_cast<int>(children_.size()); }
  quarn::shortcut::repository::INodeXmlPtr ChildNode(int AIndex) override {
    return AIndex >= 0 && AIndex < ChildNodesCount() ? children_[static_cast<std::size_t>(AIndex)].second : nullptr;
  }

private:
  std::string value_;
  std::vector<std::pair<std::string, std::shared_ptr<FakeXmlNode>>> children_;
  std::map<std::string, std::shared_ptr<FakeXmlNode>> attributes_;
};

// XML files by name: a document node, or nullptr for a file that fails to parse when activated.
class FakeXmlFile : public repo::IXmlFileRepository {
public:
  void OpenFile(const std::string& AFileName) override { current_ = platform::text::FoldCase(AFileName); }
  void Active(bool AActive) override {
    if (AActive) {
      const auto it = documents.find(current_);
      if (it == documents.end() || !it->second) throw repo::EXmlError("XML parse error in " + current_, current_);
      ++activations;
    } else {
      ++deactivations;
    }
    active_ = AActive;
  }
  quarn::shortcut::repository::INodeXmlPtr GetRootNode() override {
    if (!active_) return nullptr;
    return documents.at(current_);
  }
  std::map<std::string, std::shared_ptr<FakeXmlNode>> documents;  // keys folded
  int activations = 0;
  int deactivations = 0;

private:
  std::string current_;
  bool active_ = false;
};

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
  std::shared_ptr<FakeIniFile> iniFile = std::make_shared<FakeIniFile>();
  std::shared_ptr<FakeXmlFile> xmlFile = std::make_shared<FakeXmlFile>();
  std::shared_ptr<FakeSystem>& system = factory->system;
  std::shared_ptr<FakeToolsApi>& toolsApi = factory->toolsApi;

  std::optional<std::string>& baseKey = toolsApi->baseKey;
  std::optional<std::string>& appData = system->appData;
  int& packageVersion = toolsApi->packageVersion;
  std::optional<std::string>& ideName = toolsApi->ideName;
  std::set<std::string>& loadedPackages = toolsApi->loadedPackages;  // folded
  std::set<std::string>& files = system->files;                      // folded

  ExpertIde() {
    appData = kAppData;
    ideName = "XE12";
    const auto ini = iniFile;
    const auto xml = xmlFile;
    factory->iniFiles = [ini] { return ini; };
    factory->xmlFiles = [xml] { return xml; };
  }
  ExpertIde(const ExpertIde&) = delete;
  ExpertIde& operator=(const ExpertIde&) = delete;

  // Lists a DLL expert under the IDE's Experts key, present on disk with that version.
  void InstallDll(const std::string& expertName, const std::string& path,
                  std::optional<platform::tagVS_FIXEDFILEINFO> version) {
    registry.Set(std::string(kBaseKey) + "\\Experts", expertName, path);
    system->AddFile(path).SetVersion(path, version);
  }

  void AddIniFile(const std::string& name, FakeIniFile::Sections sections) {
    files.insert(platform::text::FoldCase(name));
    iniFile->files[platform::text::FoldCase(name)] = std::move(sections);
  }
  // A document node for a file on disk; nullptr makes a file that does not parse.
  std::shared_ptr<FakeXmlNode> AddXmlFile(const std::string& name, bool parses = true) {
    files.insert(platform::text::FoldCase(name));
    auto document = parses ? std::make_shared<FakeXmlNode>() : nullptr;
    xmlFile->documents[platform::text::FoldCase(name)] = document;
    return document;
  }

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

// The key of the item with that details text, or nullopt when the element has no such item.
inline std::optional<TShortCut> KeyOf(const shortcut::core::TShortCutList& element, const std::string& details) {
  for (int i = 0; i < element.Count(); ++i) {
    if (element.GetShortCut(i)->Details() == details) return element.GetShortCut(i)->Primary();
  }
  return std::nullopt;
}

}  // namespace quarn::test::experts
