#pragma once
// A CnWizards installation for the element's tests: a small registry of typed values, a file system of
// existing paths, loaded modules, and XML documents given as node trees (or as files that fail to parse).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "element/CnWizards.h"
#include "element/EditorOptionsFixture.h"
#include "platform/text/Text.h"
#include "support/Mocks.h"

namespace quarn::test::cnwizards {

namespace text = platform::text;
using platform::registry::ERegistryException;
using quarn::shortcut::repository::INodeXml;
using quarn::shortcut::repository::INodeXmlPtr;

inline constexpr const char* kDllFolder = "C:\\Program Files (x86)\\CnPack\\CnWizards\\";
inline constexpr const char* kDllPath = "C:\\Program Files (x86)\\CnPack\\CnWizards\\CnWizards_DXE12.dll";
inline constexpr const char* kAppData = "C:\\users\\developer\\AppData\\Roaming\\";

// A registry value: a string (REG_SZ), an integer (REG_DWORD) or binary bytes.
struct Binary {};
using RegValue = std::variant<std::string, std::int32_t, Binary>;

// Keys are compared without case and without leading or trailing backslashes, as the registry does.
inline std::string NormalKey(std::string key) {
  while (!key.empty() && key.front() == '\\') key.erase(key.begin());
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return text::AsciiLower(key);
}

struct RegistryData {
  std::map<std::string, std::map<std::string, RegValue>> keys;  // normalised key -> lower-case name -> value
  int opens = 0;
  int closes = 0;

  RegistryData& Set(const std::string& key, const std::string& name, RegValue value) {
    keys[NormalKey(key)][text::AsciiLower(name)] = std::move(value);
    return *this;
  }
  RegistryData& CreateKey(const std::string& key) {
    keys[NormalKey(key)];
    return *this;
  }
};

// One key open at a time; wrong-typed reads raise the registry's error, as the real repository does.
class FakeRegistry final : public shortcut::repository::IRegistryRepository {
public:
  explicit FakeRegistry(std::shared_ptr<RegistryData> data) : data_(std::move(data)) {}

  void CloseKey() override {
    if (open_) ++data_->closes;
    open_.reset();
  }
  bool OpenKeyReadOnly(const std::string& AKey) override {
    const auto it = data_->keys.find(NormalKey(AKey));
    if (it == data_->keys.end()) return false;
    if (open_) ++data_->closes;
    open_ = it->first;
    ++data_->opens;
    return true;
  }
  bool OpenKey(const std::string& AKey, bool) override { return OpenKeyReadOnly(AKey); }
  void SetAccess(std::uint32_t) override {}
  bool ValueExists(const std::string& ASection) override { return Find(ASection) != nullptr; }
  int GetDataSize(const std::string& ASection) override { return Find(ASection) ? 4 : -1; }
  std::string ReadString(const std::string& AName) override {
    const RegValue* value = Find(AName);
    if (!value) return {};
    if (const auto* s = std::get_if<std::string>(value)) return *s;
    throw ERegistryException("Invalid data type for '" + AName + "'", AName);
  }
  bool ReadBool(const std::string& ASection) override { return ReadInteger(ASection) != 0; }
  std::int32_t ReadInteger(const std::string& ASection) override {
    const RegValue* value = Find(ASection);
    if (value) {
      if (const auto* i = std::get_if<std::int32_t>(value)) return *i;
    }
    throw ERegistryException("Invalid data type for '" + ASection + "'", ASection);
  }
  std::int32_t ReadInteger(const std::string& ASection, std::int32_t ADefault) override {
    const RegValue* value = Find(ASection);
    const auto* i = value ? std::get_if<std::int32_t>(value) : nullptr;
    return i ? *i : ADefault;
  }
  int ReadBinaryData(const std::string&, void*, int) override { return 0; }
  void WriteInteger(const std::string& ASection, std::int32_t) override {
    throw ERegistryException("read-only", ASection);
  }

  bool IsOpen() const { return open_.has_value(); }

private:
  const RegValue* Find(const std::string& name) const {
    if (!open_) return nullptr;
    const auto& values = data_->keys.at(*open_);
    const auto it = values.find(text::AsciiLower(name));
    return it == values.end() ? nullptr : &it->second;
  }

  std::shared_ptr<RegistryData> data_;
  std::optional<std::string> open_;
};

// An XML node with ordered children, a text value and no attributes.
class TreeNode final : public INodeXml {
public:
  TreeNode(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}

  std::shared_ptr<TreeNode> Add(const std::string& name, const std::string& value = {}) {
    auto node = std::make_shared<TreeNode>(name, value);
    children_.push_back(node);
    return node;
  }
  // An entry <o> with the named text fields.
  std::shared_ptr<TreeNode> Entry(std::initializer_list<std::pair<const char*, const char*>> fields) {
    auto entry = Add("o");
    for (const auto& [name, value] : fields) entry->Add(name, value);
    return entry;
  }

  INodeXmlPtr GetNode(const std::string& ANodeName) override {
    for (const auto& child : children_) {
      if (child->name_ == ANodeName) return child;
    }
    return nullptr;
  }
  INodeXmlPtr FindAttribute(const std::string&) override { return nullptr; }
  std::string NodeValue() override { return value_; }
  int ChildNodesCount() override { return static_cast<int>(children_.size()); }
  INodeXmlPtr ChildNode(int AIndex) override { return children_.at(static_cast<std::size_t>(AIndex)); }

private:
  std::string name_;
  std::string value_;
  std::vector<std::shared_ptr<TreeNode>> children_;
};

// A document node holding one root element of that name, as a file without declaration parses.
inline std::shared_ptr<TreeNode> Document(const std::string& rootName, std::shared_ptr<TreeNode>* root) {
  auto document = std::make_shared<TreeNode>("#document", "");
  *root = document->Add(rootName);
  return document;
}

struct XmlJournal {
  std::map<std::string, std::shared_ptr<TreeNode>> documents;  // by file name; nullptr: the file fails to parse
  std::vector<std::string> opened;
  int activations = 0;
  int deactivations = 0;
  bool active = false;
};

class FakeXmlFileRepository final : public shortcut::repository::IXmlFileRepository {
public:
  explicit FakeXmlFileRepository(std::shared_ptr<XmlJournal> journal) : journal_(std::move(journal)) {}

  void OpenFile(const std::string& AFileName) override {
    if (held_ && text::SameText(*held_, AFileName)) return;
    held_ = AFileName;
    journal_->opened.push_back(AFileName);
    journal_->active = false;
  }
  void Active(bool AActive) override {
    if (!held_) return;
    if (AActive) {
      const auto it = journal_->documents.find(*held_);
      if (it == journal_->documents.end() || !it->second) {
        throw platform::xml::EXmlError("cannot parse", *held_);
      }
      ++journal_->activations;
      journal_->active = true;
    } else {
      if (journal_->active) ++journal_->deactivations;
      journal_->active = false;
    }
  }
  INodeXmlPtr GetRootNode() override {
    if (!held_ || !journal_->active) return nullptr;
    return journal_->documents.at(*held_);
  }

private:
  std::shared_ptr<XmlJournal> journal_;
  std::optional<std::string> held_;
};

// The whole installation; every repository the factory hands out reads it.
struct Installation {
  std::shared_ptr<RegistryData> registry = std::make_shared<RegistryData>();
  std::shared_ptr<XmlJournal> xml = std::make_shared<XmlJournal>();
  std::set<std::string> files;        // existing files, compared without case
  std::set<std::string> directories;  // existing folders, with their trailing delimiter
  std::map<std::string, std::string> modules;  // lower-case module name -> full path
  std::optional<std::string> appData = std::string(kAppData);
  std::string ideName = "XE12";
  int packageVersion = 26;
  std::map<std::string, platform::TShortCut> keyTexts{{"Ctrl+W", 0x4057}, {"Ctrl+Shift+W", 0x6057}};

  Installation() {
    registry->Set("Software\\Embarcadero\\BDS\\20.0\\Experts", "CnWizards_DXE12", std::string(kDllPath));
    files.insert(text::AsciiLower(kDllPath));
  }

  // The DLL loaded in the IDE under that module name, and the Option key present.
  Installation& Loaded(const std::string& moduleName = "CnWizards_DXE12.dll") {
    modules[text::AsciiLower(moduleName)] = std::string(kDllFolder) + moduleName;
    registry->CreateKey("\\Software\\CnPack\\CnWizards\\Option");
    return *this;
  }
  Installation& File(const std::string& path, std::shared_ptr<TreeNode> document) {
    files.insert(text::AsciiLower(path));
    xml->documents[path] = std::move(document);
    return *this;
  }
  Installation& Directory(const std::string& path) {
    directories.insert(text::AsciiLower(path));
    return *this;
  }
  Installation& ShortCut(const std::string& name, RegValue value) {
    registry->Set("\\Software\\CnPack\\CnWizards\\ShortCuts", name, std::move(value));
    return *this;
  }
  Installation& Active(const std::string& name, RegValue value) {
    registry->Set("\\Software\\CnPack\\CnWizards\\Active", name, std::move(value));
    return *this;
  }
  Installation& Option(const std::string& name, RegValue value) {
    registry->Set("\\Software\\CnPack\\CnWizards\\Option", name, std::move(value));
    return *this;
  }

  std::shared_ptr<testing::NiceMock<MockRepositoryFactory>> Factory() const {
    using testing::_;
    using testing::Invoke;
    using testing::NiceMock;
    using testing::Return;
    auto factory = std::make_shared<NiceMock<MockRepositoryFactory>>();
    const auto registryData = registry;
    const auto xmlJournal = xml;
    ON_CALL(*factory, RegistryRepository()).WillByDefault(Invoke([registryData] {
      return std::make_shared<FakeRegistry>(registryData);
    }));
    ON_CALL(*factory, XmlFileRepository()).WillByDefault(Invoke([xmlJournal] {
      return std::make_shared<FakeXmlFileRepository>(xmlJournal);
    }));
    const Installation self = *this;
    ON_CALL(*factory, ToolsApiRepository()).WillByDefault(Invoke([self] {
      auto toolsApi = std::make_shared<NiceMock<MockToolsApiRepository>>();
      ON_CALL(*toolsApi, GetBaseRegistryKey(_)).WillByDefault(Invoke([](std::string& key) {
        key = "Software\\Embarcadero\\BDS\\20.0";
        return true;
      }));
      ON_CALL(*toolsApi, GetIDEName()).WillByDefault(Return(self.ideName));
      ON_CALL(*toolsApi, GetPackageVersion()).WillByDefault(Return(self.packageVersion));
      return toolsApi;
    }));
    ON_CALL(*factory, SystemRepository()).WillByDefault(Invoke([self] {
      auto system = std::make_shared<NiceMock<MockSystemRepository>>();
      ON_CALL(*system, ShortCut(_, _)).WillByDefault(Invoke(ComponentLibraryShortCut));
      ON_CALL(*system, TextToShortCut(_)).WillByDefault(Invoke([self](const std::string& keyText) {
        const auto it = self.keyTexts.find(keyText);
        return it == self.keyTexts.end() ? platform::TShortCut{0} : it->second;
      }));
      ON_CALL(*system, FileExists(_, true)).WillByDefault(Invoke([self](const std::string& path, bool) {
        return self.files.count(text::AsciiLower(path)) > 0;
      }));
      ON_CALL(*system, DirectoryExists(_, true)).WillByDefault(Invoke([self](const std::string& path, bool) {
        return self.directories.count(text::AsciiLower(path)) > 0;
      }));
      ON_CALL(*system, GetAppDataDirectory(_)).WillByDefault(Invoke([self](std::string& path) {
        path = self.appData.value_or("");
        return self.appData.has_value();
      }));
      ON_CALL(*system, GetModulePath(_)).WillByDefault(Invoke([self](const std::string& name) {
        const auto it = self.modules.find(text::AsciiLower(name));
        return it == self.modules.end() ? std::string() : it->second;
      }));
      ON_CALL(*system, GetVersionInformation(_, testing::An<platform::tagVS_FIXEDFILEINFO&>()))
          .WillByDefault(Invoke([](const std::string&, platform::tagVS_FIXEDFILEINFO& info) {
            info.dwFileVersionMS = 0x00010003;
            info.dwFileVersionLS = 0x00150000;
            return true;
          }));
      return system;
    }));
    return factory;
  }
};

struct Item {
  std::string details;
  platform::TShortCut primary;
  bool operator==(const Item&) const = default;
};

inline void PrintTo(const Item& item, std::ostream* os) {
  *os << "{\"" << item.details << "\", " << text::Format("0x%04X", static_cast<unsigned>(item.primary)) << "}";
}

// A populated element over the installation.
inline std::shared_ptr<shortcut::element::TCnWizards> Populate(const Installation& installation) {
  auto element = std::make_shared<shortcut::element::TCnWizards>(installation.Factory());
  element->RetrieveShortCuts();
  return element;
}

inline std::vector<Item> Items(const shortcut::core::TShortCutList& element) {
  std::vector<Item> items;
  for (int i = 0; i < element.Count(); ++i) {
    items.push_back({element.GetShortCut(i)->Details(), element.GetShortCut(i)->Primary()});
  }
  return items;
}

inline std::optional<Item> Find(const shortcut::core::TShortCutList& element, const std::string& details) {
  for (const Item& item : Items(element)) {
    if (item.details == details) return item;
  }
  return std::nullopt;
}

}  // namespace quarn::test::cnwizards
