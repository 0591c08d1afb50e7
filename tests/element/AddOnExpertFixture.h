#pragma once
// An IDE with add-on experts, for the expert elements' tests: an in-memory registry below HKEY_CURRENT_USER
// (typed values, key-open bookkeeping), INI and XML files held in memory, a file system of the paths a test
// names, version records per DLL, and the IDE's base key, package version, IDE name and loaded packages.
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
#include "platform/registry/RegistryError.h"
#include "platform/text/Text.h"
#include "support/Mocks.h"

namespace quarn::test::experts {

namespace repo = quarn::shortcut::repository;
using platform::ShiftFlag;
using platform::TShortCut;
using platform::registry::ERegistryException;

inline std::string KeyName(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  while (!path.empty() && path.front() == '\\') path.erase(path.begin());
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return platform::text::FoldCase(path);
}

struct RegValue {
  enum class Type { String, Integer, Binary } type = Type::String;
  std::string text;
  std::int32_t number = 0;
  std::vector<std::uint8_t> bytes;
  static RegValue Sz(std::string s) { return {Type::String, std::move(s), 0, {}}; }
  static RegValue Dword(std::int32_t n) { return {Type::Integer, {}, n, {}}; }
  static RegValue Hex(std::vector<std::uint8_t> b) { return {Type::Binary, {}, 0, std::move(b)}; }
};

// Values are read from the open key only; reading with no key open is counted, as it would read the root.
class FakeRegistry : public repo::IRegistryRepository {
public:
  void Set(const std::string& key, const std::string& name, RegValue value) {
    keys_[KeyName(key)][platform::text::FoldCase(name)] = std::move(value);
  }
  void AddKey(const std::string& key) { keys_[KeyName(key)]; }

  void CloseKey() override {
    if (open_) ++closed;
    open_.reset();
  }
  bool OpenKeyReadOnly(const std::string& AKey) override {
    const auto it = keys_.find(KeyName(AKey));
    if (it == keys_.end()) return false;
    open_ = it->first;
    ++opened;
    openedKeys.push_back(AKey);
    return true;
  }
  bool OpenKey(const std::string& AKey, bool) override { return OpenKeyReadOnly(AKey); }
  void SetAccess(std::uint32_t) override {}
  bool ValueExists(const std::string& AName) override { return Find(AName) != nullptr; }
  int GetDataSize(const std::string& AName) override {
    const RegValue* v = Find(AName);
    if (!v) return -1;
    switch (v->type) {
      case RegValue::Type::String: return static_cast<int>((platform::text::Utf16Length(v->text) + 1) * 2);
      case RegValue::Type::Integer: return 4;
      case RegValue::Type::Binary: return static_cast<int>(v->bytes.size());
    }
    return -1;
  }
  std::string ReadString(const std::string& AName) override {
    const RegValue* v = Find(AName);
    if (!v) return {};
    if (v->type != RegValue::Type::String) throw ERegistryException("Invalid data type for '" + AName + "'", AName);
    return v->text;
  }
  bool ReadBool(const std::string& AName) override { return ReadInteger(AName) != 0; }
  std::int32_t ReadInteger(const std::string& AName) override {
    const RegValue* v = Find(AName);
    if (!v || v->type != RegValue::Type::Integer) throw ERegistryException("Invalid data type for '" + AName + "'", AName);
    return v->number;
  }
  std::int32_t ReadInteger(const std::string& AName, std::int32_t ADefault) override {
    const RegValue* v = Find(AName);
    return v && v->type == RegValue::Type::Integer ? v->number : ADefault;
  }
  int ReadBinaryData(const std::string& AName, void* ABuffer, int ABufferSize) override {
    const RegValue* v = Find(AName);
    if (!v) return 0;
    if (v->type != RegValue::Type::Binary) throw ERegistryException("Invalid data type for '" + AName + "'", AName);
    if (static_cast<int>(v->bytes.size()) > ABufferSize) throw ERegistryException("Buffer too small", AName);
    std::copy(v->bytes.begin(), v->bytes.end(), static_cast<std::uint8_t*>(ABuffer));
    return static_cast<int>(v->bytes.size());
  }
  void WriteInteger(const std::string& AName, std::int32_t) override {
    throw ERegistryException("read-only", AName);
  }

  bool IsOpen() const { return open_.has_value(); }
  int opened = 0;
  int closed = 0;
  int readsWithoutKey = 0;
  std::vector<std::string> openedKeys;

private:
  const RegValue* Find(const std::string& AName) {
    if (!open_) {
      ++readsWithoutKey;
      return nullptr;
    }
    const auto& values = keys_.at(*open_);
    const auto it = values.find(platform::text::FoldCase(AName));
    return it == values.end() ? nullptr : &it->second;
  }
  std::map<std::string, std::map<std::string, RegValue>> keys_;
  std::optional<std::string> open_;
};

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

inline TShortCut ComposeShortCut(std::uint16_t key, platform::TShiftState shift) {
  if (key > 255) return 0;
  TShortCut value = key;
  if (shift.Contains(ShiftFlag::ssShift)) value |= 0x2000;
  if (shift.Contains(ShiftFlag::ssCtrl)) value |= 0x4000;
  if (shift.Contains(ShiftFlag::ssAlt)) value |= 0x8000;
  return value;
}

// A shortcut written in the keymap notation, for expectations.
inline TShortCut Key(std::string_view notation) {
  const auto parsed = shortcut::element::keymaps::ParseKeyNotation(notation);
  if (!parsed) throw std::logic_error("bad notation in test: " + std::string(notation));
  return ComposeShortCut(parsed->Key, parsed->Shift);
}

inline platform::tagVS_FIXEDFILEINFO Version(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
  platform::tagVS_FIXEDFILEINFO info;
  info.dwSignature = 0xFEEF04BD;
  info.dwFileVersionMS = (std::uint32_t{a} << 16) | b;
  info.dwFileVersionLS = (std::uint32_t{c} << 16) | d;
  return info;
}

inline constexpr const char* kBaseKey = "Software\\Embarcadero\\BDS\\20.0";
inline constexpr const char* kAppData = "C:\\users\\developer\\AppData\\Roaming\\";

struct ExpertIde {
  std::shared_ptr<FakeRegistry> registry = std::make_shared<FakeRegistry>();
  std::shared_ptr<FakeIniFile> iniFile = std::make_shared<FakeIniFile>();
  std::shared_ptr<FakeXmlFile> xmlFile = std::make_shared<FakeXmlFile>();
  std::shared_ptr<testing::NiceMock<MockSystemRepository>> system = std::make_shared<testing::NiceMock<MockSystemRepository>>();
  std::shared_ptr<testing::NiceMock<MockToolsApiRepository>> toolsApi = std::make_shared<testing::NiceMock<MockToolsApiRepository>>();
  std::shared_ptr<testing::NiceMock<MockRepositoryFactory>> factory = std::make_shared<testing::NiceMock<MockRepositoryFactory>>();

  std::optional<std::string> baseKey = kBaseKey;
  std::optional<std::string> appData = kAppData;
  int packageVersion = 26;
  std::string ideName = "XE12";
  std::set<std::string> loadedPackages;  // folded
  std::set<std::string> files;           // folded
  std::map<std::string, std::optional<platform::tagVS_FIXEDFILEINFO>> versions;  // folded; nullopt: no resource

  ExpertIde() {
    using testing::_;
    using testing::Invoke;
    using testing::Return;
    ON_CALL(*factory, RegistryRepository()).WillByDefault(Return(registry));
    ON_CALL(*factory, IniFileRepository()).WillByDefault(Return(iniFile));
    ON_CALL(*factory, XmlFileRepository()).WillByDefault(Return(xmlFile));
    ON_CALL(*factory, SystemRepository()).WillByDefault(Return(system));
    ON_CALL(*factory, ToolsApiRepository()).WillByDefault(Return(toolsApi));

    ON_CALL(*toolsApi, GetBaseRegistryKey(_)).WillByDefault(Invoke([this](std::string& key) {
      key = baseKey.value_or("");
      return baseKey.has_value();
    }));
    ON_CALL(*toolsApi, GetPackageVersion()).WillByDefault(Invoke([this] { return packageVersion; }));
    ON_CALL(*toolsApi, GetIDEName()).WillByDefault(Invoke([this] { return ideName; }));
    ON_CALL(*toolsApi, IsPackageLoaded(_)).WillByDefault(Invoke([this](const std::string& name) {
      return loadedPackages.count(platform::text::FoldCase(name)) != 0;
    }));

    ON_CALL(*system, FileExists(_, _)).WillByDefault(Invoke([this](const std::string& name, bool) {
      return files.count(platform::text::FoldCase(name)) != 0;
    }));
    ON_CALL(*system, GetAppDataDirectory(_)).WillByDefault(Invoke([this](std::string& path) {
      path = appData.value_or("");
      return appData.has_value();
    }));
    ON_CALL(*system, GetVersionInformation(_, testing::An<platform::tagVS_FIXEDFILEINFO&>()))
        .WillByDefault(Invoke([this](const std::string& name, platform::tagVS_FIXEDFILEINFO& info) {
          const auto it = versions.find(platform::text::FoldCase(name));
          if (it == versions.end() || !it->second) return false;
          info = *it->second;
          return true;
        }));
    ON_CALL(*system, ShortCut(_, _)).WillByDefault(Invoke(ComposeShortCut));
    // The keymap notation stands in for the component library's shortcut text here.
    ON_CALL(*system, TextToShortCut(_)).WillByDefault(Invoke([](const std::string& text) -> TShortCut {
      const auto parsed = shortcut::element::keymaps::ParseKeyNotation(text);
      return parsed ? ComposeShortCut(parsed->Key, parsed->Shift) : 0;
    }));
  }

  // Lists a DLL expert under the IDE's Experts key, present on disk with that version.
  void InstallDll(const std::string& expertName, const std::string& path,
                  std::optional<platform::tagVS_FIXEDFILEINFO> version) {
    registry->Set(std::string(kBaseKey) + "\\Experts", expertName, RegValue::Sz(path));
    files.insert(platform::text::FoldCase(path));
    versions[platform::text::FoldCase(path)] = version;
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

struct ItemView {
  std::string details;
  TShortCut key;
  bool operator==(const ItemView&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const ItemView& v) {
    return os << '"' << v.details << "\" " << std::hex << v.key << std::dec;
  }
};

inline std::vector<ItemView> Items(const shortcut::core::TShortCutList& element) {
  std::vector<ItemView> items;
  for (int i = 0; i < element.Count(); ++i) {
    const auto item = element.GetShortCut(i);
    items.push_back({item->Details(), item->Primary()});
  }
  return items;
}

// The key of the item with that details text, or nullopt when the element has no such item.
inline std::optional<TShortCut> KeyOf(const shortcut::core::TShortCutList& element, const std::string& details) {
  for (int i = 0; i < element.Count(); ++i) {
    if (element.GetShortCut(i)->Details() == details) return element.GetShortCut(i)->Primary();
  }
  return std::nullopt;
}

}  // namespace quarn::test::experts
