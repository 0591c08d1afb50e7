#pragma once
// Small fakes for the DLL expert elements: a registry hive with typed values that behaves like the registry
// repository (wrong types raise, keys must be closed), an XML node tree with attributes and ordered children,
// an XML document over such a tree, and a fixture that wires them into a factory with an IDE and a DLL.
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
#include "support/Mocks.h"

namespace quarn::test::dllexpert {

namespace repo = quarn::shortcut::repository;
using platform::TShortCut;

// Key paths are compared without case and without their leading and closing "\", as the registry does.
inline std::string KeyOf(std::string_view APath) {
  while (!APath.empty() && APath.front() == '\\') APath.remove_prefix(1);
  while (!APath.empty() && APath.back() == '\\') APath.remove_suffix(1);
  return platform::text::AsciiLower(APath);
}

struct FakeHive {
  using Value = std::variant<std::int32_t, std::string>;
  std::map<std::string, std::map<std::string, Value>> keys;  // lower-case key -> lower-case value name -> value
  int openKeys = 0;                                            // opened and not yet closed, over all repositories
  std::vector<std::string> opened;                             // every key path opened, as asked

  void Set(const std::string& AKey, const std::string& AName, Value AValue) {
    keys[KeyOf(AKey)][platform::text::AsciiLower(AName)] = std::move(AValue);
  }
  void AddKey(const std::string& AKey) { keys[KeyOf(AKey)]; }
};

class FakeRegistry : public repo::IRegistryRepository {
public:
  explicit FakeRegistry(std::shared_ptr<FakeHive> AHive) : hive_(std::move(AHive)) {}
  ~FakeRegistry() override = default;

  void CloseKey() override {
    if (open_) --hive_->openKeys;
    open_ = nullptr;
  }
  bool OpenKeyReadOnly(const std::string& AKey) override {
    hive_->opened.push_back(AKey);
    const auto it = hive_->keys.find(KeyOf(AKey));
    if (it == hive_->keys.end()) return false;
    if (!open_) ++hive_->openKeys;
    open_ = &it->second;
    return true;
  }
  bool OpenKey(const std::string& AKey, bool) override { return OpenKeyReadOnly(AKey); }
  void SetAccess(std::uint32_t) override {}
  bool ValueExists(const std::string& AName) override { return Find(AName) != nullptr; }
  int GetDataSize(const std::string& AName) override {
    const auto* value = Find(AName);
    if (!value) return -1;
    if (const auto* s = std::get_if<std::string>(value)) return static_cast<int>(2 * (platform::text::Utf16Length(*s) + 1));
    return 4;
  }
  std::string ReadString(const std::string& AName) override {
    const auto* value = Find(AName);
    if (!value) return {};
    if (const auto* s = std::get_if<std::string>(value)) return *s;
    throw repo::ERegistryException("Invalid data type for '" + AName + "'", AName);
  }
  bool ReadBool(const std::string& AName) override { return ReadInteger(AName) != 0; }
  std::int32_t ReadInteger(const std::string& AName) override {
    const auto* value = Find(AName);
    if (value) {
      if (const auto* i = std::get_if<std::int32_t>(value)) return *i;
    }
    throw repo::ERegistryException("Invalid data type for '" + AName + "'", AName);
  }
  std::int32_t ReadInteger(const std::string& AName, std::int32_t ADefault) override {
    const auto* value = Find(AName);
    const auto* i = value ? std::get_if<std::int32_t>(value) : nullptr;
    return i ? *i : ADefault;
  }
  int ReadBinaryData(const std::string& AName, void*, int) override {
    throw repo::ERegistryException("Invalid data type for '" + AName + "'", AName);
  }
  void WriteInteger(const std::string& AName, std::int32_t) override {
    throw repo::ERegistryException("Failed to set data for '" + AName + "'", AName);
  }

private:
  const FakeHive::Value* Find(const std::string& AName) const {
    if (!open_) return nullptr;
    const auto it = open_->find(platform::text::AsciiLower(AName));
    return it == open_->end() ? nullptr : &it->second;
  }

  std::shared_ptr<FakeHive> hive_;
  std::map<std::string, FakeHive::Value>* open_ = nullptr;
};

// An element, attribute or comment node. Attributes are reachable only through FindAttribute, as in the DOM.
class FakeXmlNode : public quarn::shortcut::repository::INodeXml, public std::enable_shared_from_this<FakeXmlNode> {
public:
  explicit FakeXmlNode(std::string AName, std::string AValue = {}) : name(std::move(AName)), value(std::move(AValue)) {}

  std::shared_ptr<FakeXmlNode> Element(std::string AName,
                                       std::vector<std::pair<std::string, std::string>> AAttributes = {}) {
    auto node = std::make_shared<FakeXmlNode>(std::move(AName));
    for (auto& [attributeName, attributeValue] : AAttributes) {
      node->attributes.emplace_back(attributeName, std::make_shared<FakeXmlNode>(attributeName, attributeValue));
    }
    children.push_back(node);
    return node;
  }
  void Comment(std::string AText) { children.push_back(std::make_shared<FakeXmlNode>("#comment", std::move(AText))); }

  quarn::shortcut::repository::INodeXmlPtr GetNode(const std::string& ANodeName) override {
    for (const auto& child : children) {
      if (child->name == ANodeName) return child;
    }
    return nullptr;
  }
  quarn::shortcut::repository::INodeXmlPtr FindAttribute(const std::string& AAttributeName) override {
    for (const auto& [attributeName, node] : attributes) {
      if (attributeName == AAttributeName) return node;
    }
    return nullptr;
  }
  std::string NodeValue() override { return value; }
  int ChildNodesCount() override { return static_cast<int>(children.size()); }
  quarn::shortcut::repository::INodeXmlPtr ChildNode(int AIndex) override { return children.at(static_cast<std::size_t>(AIndex)); }

  std::string name;
  std::string value;
  std::vector<std::pair<std::string, std::shared_ptr<FakeXmlNode>>> attributes;
  std::vector<std::shared_ptr<FakeXmlNode>> children;
};

// Documents by file name (without case); activation of an unknown or "broken" file raises.
struct FakeXmlFiles {
  std::map<std::string, std::shared_ptr<FakeXmlNode>> documents;  // lower-case file name -> document node
  std::set<std::string> broken;                                    // lower-case file names that fail to parse
  int activeDocuments = 0;
  std::vector<std::string> openedFiles;

  std::shared_ptr<FakeXmlNode> Document(const std::string& AFileName) {
    auto node = std::make_shared<FakeXmlNode>("#document");
    documents[platform::text::AsciiLower(AFileName)] = node;
    return node;
  }
};

class FakeXmlFileRepository : public repo::IXmlFileRepository {
public:
  explicit FakeXmlFileRepository(std::shared_ptr<FakeXmlFiles> AFiles) : files_(std::move(AFiles)) {}

  void OpenFile(const std::string& AFileName) override {
    files_->openedFiles.push_back(AFileName);
    fileName_ = platform::text::AsciiLower(AFileName);
    held_ = true;
  }
  void Active(bool AActive) override {
    if (!held_) return;
    if (AActive && !active_) {
      if (files_->broken.count(fileName_) || !files_->documents.count(fileName_)) {
        throw repo::EXmlError("cannot parse " + fileName_, fileName_);
      }
      active_ = true;
      ++files_->activeDocuments;
    } else if (!AActive && active_) {
      active_ = false;
      --files_->activeDocuments;
    }
  }
  quarn::shortcut::repository::INodeXmlPtr GetRootNode() override {
    if (!active_) return nullptr;
    return files_->documents.at(fileName_);
  }

private:
  std::shared_ptr<FakeXmlFiles> files_;
  std::string fileName_;
  bool held_ = false;
  bool active_ = false;
};

inline std::uint32_t VersionMS(std::uint16_t AMajor, std::uint16_t AMinor) {
  return (static_cast<std::uint32_t>(AMajor) << 16) | AMinor;
}

// An IDE (base key Software\Embarcadero\BDS\20.0, BDS version 20) with a registry hive, files, XML documents and
// one expert DLL whose version a test chooses. Every factory call makes a new repository over the shared state.
struct DllExpertFixture : testing::Test {
  std::shared_ptr<FakeHive> hive = std::make_shared<FakeHive>();
  std::shared_ptr<FakeXmlFiles> xmlFiles = std::make_shared<FakeXmlFiles>();
  std::set<std::string> files;  // lower-case names of the files that exist
  std::map<std::string, platform::tagVS_FIXEDFILEINFO> versions;  // lower-case file name -> version record
  std::string baseKey = "Software\\Embarcadero\\BDS\\20.0";
  bool hasBaseKey = true;

  std::shared_ptr<testing::NiceMock<MockRepositoryFactory>> factory =
      std::make_shared<testing::NiceMock<MockRepositoryFactory>>();
  std::shared_ptr<testing::NiceMock<MockToolsApiRepository>> toolsApi =
      std::make_shared<testing::NiceMock<MockToolsApiRepository>>();
  std::shared_ptr<testing::NiceMock<MockSystemRepository>> system =
      std::make_shared<testing::NiceMock<MockSystemRepository>>();

  DllExpertFixture() {
    using testing::_;
    using testing::Invoke;
    using testing::Return;
    ON_CALL(*factory, RegistryRepository()).WillByDefault(Invoke([this] { return std::make_shared<FakeRegistry>(hive); }));
    ON_CALL(*factory, RegistryRepository(_)).WillByDefault(Invoke([this](std::uint32_t) { return std::make_shared<FakeRegistry>(hive); }));
    ON_CALL(*factory, XmlFileRepository()).WillByDefault(Invoke([this] { return std::make_shared<FakeXmlFileRepository>(xmlFiles); }));
    ON_CALL(*factory, ToolsApiRepository()).WillByDefault(Return(toolsApi));
    ON_CALL(*factory, SystemRepository()).WillByDefault(Return(system));
    ON_CALL(*toolsApi, GetBaseRegistryKey(_)).WillByDefault(Invoke([this](std::string& key) {
      if (hasBaseKey) key = baseKey;
      return hasBaseKey;
    }));
    ON_CALL(*toolsApi, GetBDSVersion()).WillByDefault(Return(20));
    ON_CALL(*toolsApi, GetPackageVersion()).WillByDefault(Return(26));
    ON_CALL(*toolsApi, GetIDEName()).WillByDefault(Return("XE12"));
    ON_CALL(*system, ShortCut(_, _)).WillByDefault(Invoke(&platform::keys::ShortCut));
    ON_CALL(*system, TextToShortCut(_)).WillByDefault(Invoke([](const std::string& t) { return platform::keys::TextToShortCut(t); }));
    ON_CALL(*system, FileExists(_, _)).WillByDefault(Invoke([this](const std::string& name, bool) {
      return files.count(platform::text::AsciiLower(name)) > 0;
    }));
    ON_CALL(*system, GetVersionInformation(_, testing::An<platform::tagVS_FIXEDFILEINFO&>()))
        .WillByDefault(Invoke([this](const std::string& name, platform::tagVS_FIXEDFILEINFO& info) {
          const auto it = versions.find(platform::text::AsciiLower(name));
          if (it == versions.end()) return false;
          info = it->second;
          return true;
        }));
  }

  // Lists the DLL under the IDE's Experts key with that file version.
  void InstallDll(const std::string& AExpertName, const std::string& APath, std::uint32_t AVersionMS,
                  std::uint32_t AVersionLS = 0) {
    hive->Set(baseKey + "\\Experts", AExpertName, APath);
    files.insert(platform::text::AsciiLower(APath));
    platform::tagVS_FIXEDFILEINFO info;
    info.dwFileVersionMS = AVersionMS;
    info.dwFileVersionLS = AVersionLS;
    versions[platform::text::AsciiLower(APath)] = info;
  }
  void AddFile(const std::string& AName) { files.insert(platform::text::AsciiLower(AName)); }
};

struct Row {
  std::string details;
  TShortCut primary = 0;
  std::string description;
  bool operator==(const Row&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Row& r) {
    return os << "{" << r.details << ", " << platform::keys::ShortCutToText(r.primary) << " ($" << std::hex << r.primary
              << std::dec << "), " << r.description << "}";
  }
};

inline std::vector<Row> Rows(const shortcut::core::IShortCutList& AElement) {
  std::vector<Row> rows;
  for (int i = 0; i < AElement.Count(); ++i) {
    const auto item = AElement.GetShortCut(i);
    EXPECT_EQ(item->Secondary(), 0) << item->Details();
    rows.push_back({item->Details(), item->Primary(), item->Description()});
  }
  return rows;
}

inline std::vector<std::string> DetailsOf(const shortcut::core::IShortCutList& AElement) {
  std::vector<std::string> details;
  for (int i = 0; i < AElement.Count(); ++i) details.push_back(AElement.GetShortCut(i)->Details());
  return details;
}

// Shortcut values written as the IDE composes them.
inline constexpr TShortCut kShift = 0x2000, kCtrl = 0x4000, kAlt = 0x8000;

}  // namespace quarn::test::dllexpert
