#pragma once
// Doubles for the frame tests: an in-memory registry that honours access masks, an IDE services double with a
// base key and key bindings, a system double that records what it was asked to open, a factory over them,
// and elements with fixed items.
#include <QString>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/ShortCutItem.h"
#include "core/ShortCutRepository.h"
#include "factory/IRepository.h"
#include "support/Mocks.h"

namespace quarn::test {

namespace core = quarn::shortcut::core;
using platform::TShortCut;

inline std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// HKEY_CURRENT_USER: keys by their lower-case path, values by their lower-case name.
struct FakeHive {
  using Value = std::variant<std::int32_t, std::string>;
  std::map<std::string, std::map<std::string, Value>> keys;
  int opens = 0;          // every OpenKey / OpenKeyReadOnly call
  bool denyWrites = false;  // as a key the user may not write

  bool Has(const std::string& key) const { return keys.count(Lower(key)) != 0; }
  std::optional<std::int32_t> Integer(const std::string& key, const std::string& name) const {
    const auto k = keys.find(Lower(key));
    if (k == keys.end()) return std::nullopt;
    const auto v = k->second.find(Lower(name));
    if (v == k->second.end() || !std::holds_alternative<std::int32_t>(v->second)) return std::nullopt;
    return std::get<std::int32_t>(v->second);
  }
};

class FakeRegistryRepository : public repo::IRegistryRepository {
public:
  FakeRegistryRepository(std::shared_ptr<FakeHive> hive, std::uint32_t access) : hive_(std::move(hive)), access_(access) {}
  void CloseKey() override { current_.reset(); }
  bool OpenKeyReadOnly(const std::string& key) override {
    ++hive_->opens;
    if (!hive_->Has(key)) return false;
    current_ = Lower(key);
    writable_ = false;
    return true;
  }
  bool OpenKey(const std::string& key, bool canCreate) override {
    ++hive_->opens;
    const bool write = (access_ & platform::KEY_SET_VALUE) != 0;
    if (!hive_->Has(key)) {
      if (!canCreate || !write || hive_->denyWrites) return false;
      // Creates the missing parents too.
      std::string path = Lower(key);
      for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
        hive_->keys[path.substr(0, at)];
      hive_->keys[path];
    }
    current_ = Lower(key);
    writable_ = write && !hive_->denyWrites;
    return true;
  }
  void SetAccess(std::uint32_t access) override { access_ = access; }
  bool ValueExists(const std::string& name) override { return Find(name) != nullptr; }
  int GetDataSize(const std::string& name) override { return Find(name) ? 4 : -1; }
  std::string ReadString(const std::string& name) override {
    const auto* v = Find(name);
    if (!v) return {};
    if (!std::holds_alternative<std::string>(*v)) throw repo::ERegistryException("not a string", name);
    return std::get<std::string>(*v);
  }
  bool ReadBool(const std::string& name) override { return ReadInteger(name) != 0; }
  std::int32_t ReadInteger(const std::string& name) override {
    const auto* v = Find(name);
    if (!v || !std::holds_alternative<std::int32_t>(*v)) throw repo::ERegistryException("not an integer", name);
    return std::get<std::int32_t>(*v);
  }
  std::int32_t ReadInteger(const std::string& name, std::int32_t fallback) override {
    const auto* v = Find(name);
    return v && std::holds_alternative<std::int32_t>(*v) ? std::get<std::int32_t>(*v) : fallback;
  }
  int ReadBinaryData(const std::string&, void*, int) override { return 0; }
  void WriteInteger(const std::string& name, std::int32_t value) override {
    if (!current_ || !writable_) throw repo::ERegistryException("cannot write", name);
    hive_->keys[*current_][Lower(name)] = value;
  }

private:
  const FakeHive::Value* Find(const std::string& name) const {
    if (!current_) return nullptr;
    const auto& values = hive_->keys.at(*current_);
    const auto v = values.find(Lower(name));
    return v == values.end() ? nullptr : &v->second;
  }
  std::shared_ptr<FakeHive> hive_;
  std::uint32_t access_;
  std::optional<std::string> current_;
  bool writable_ = false;
};

// The IDE services: a base key (none when unavailable) and the bindings of each shortcut.
class FakeToolsApi : public repo::IToolsApiRepository {
public:
  std::optional<std::string> baseKey = std::string("Software\\Embarcadero\\BDS\\20.0");
  std::map<TShortCut, std::vector<repo::TModuleDetail>> bindings;
  std::vector<TShortCut> lookups;

  int GetBDSVersion() override { return 20; }
  int GetPackageVersion() override { return 26; }
  std::string GetIDEName() override { return "XE12"; }
  platform::ide::TMainMenuPtr GetMainMenu() override { return nullptr; }
  bool GetBaseRegistryKey(std::string& key) override {
    if (!baseKey) return false;
    key = *baseKey;
    return true;
  }
  bool IsPackageLoaded(const std::string&) override { return false; }
  bool GetKeyboardServices(platform::ide::IOTAKeyboardServicesPtr&) override { return false; }
  std::vector<repo::TModuleDetail> GetKeyboardBindingsDetails(TShortCut shortCut) override {
    lookups.push_back(shortCut);
    if ((shortCut & 0xFF) == 0) return {};
    const auto it = bindings.find(shortCut);
    return it == bindings.end() ? std::vector<repo::TModuleDetail>{} : it->second;
  }
};

struct ShellCall {
  std::string operation, file, parameters, directory;
  int show = 0;
};

// The system services a frame uses: the opener, and what an export needs.
class FakeSystem : public testing::NiceMock<MockSystemRepository> {
public:
  std::vector<ShellCall> shellCalls;
  FakeSystem() {
    ON_CALL(*this, ShellExecute)
        .WillByDefault([this](platform::HWND, const std::string& op, const std::string& file,
                              const std::string& params, const std::string& dir, int show) {
          shellCalls.push_back({op, file, params, dir, show});
          return platform::NativeUInt{42};
        });
  }
};

class FakeFactory : public shortcut::factory::IRepositoryFactory {
public:
  std::shared_ptr<FakeHive> hive = std::make_shared<FakeHive>();
  std::shared_ptr<FakeToolsApi> toolsApi = std::make_shared<FakeToolsApi>();
  std::shared_ptr<FakeSystem> system = std::make_shared<FakeSystem>();
  std::vector<std::uint32_t> registryAccesses;

  repo::IIniFileRepositoryPtr IniFileRepository() override { return nullptr; }
  repo::IRegistryRepositoryPtr RegistryRepository() override { return RegistryRepository(platform::KEY_READ); }
  repo::IRegistryRepositoryPtr RegistryRepository(std::uint32_t access) override {
    registryAccesses.push_back(access);
    return std::make_shared<FakeRegistryRepository>(hive, access);
  }
  repo::ISystemRepositoryPtr SystemRepository() override { return system; }
  repo::IToolsApiRepositoryPtr ToolsApiRepository() override { return toolsApi; }
  repo::IXmlFileRepositoryPtr XmlFileRepository() override { return nullptr; }
};

class FixedElement : public core::TShortCutList {
public:
  FixedElement(std::string name, std::string description, std::vector<core::IShortCutItemPtr> items)
      : TShortCutList(nullptr), name_(std::move(name)), description_(std::move(description)) {
    for (auto& item : items) Add(item);
  }
  std::string GetName() const override { return name_; }
  std::string GetDescription() const override { return description_; }
  bool IsUseable() override { return true; }

protected:
  void PopulateShortCuts() override {}

private:
  std::string name_, description_;
};

class FixedRegistry : public core::IShortCutRepository {
public:
  std::vector<core::IShortCutListPtr> elements;
  int collections = 0;
  void Add(const core::TShortCutListClass&) override {}
  std::vector<core::IShortCutListPtr> GetShortCutElements() override {
    ++collections;
    return elements;
  }
  std::vector<core::TShortCutListClass> Classes() const override { return {}; }
};

inline constexpr TShortCut Ctrl = 0x4000, Shift = 0x2000, Alt = 0x8000;
inline constexpr TShortCut F5 = 0x74, K = 0x4B, J = 0x4A;

// The settings key of a view class under the fake IDE's base key.
inline std::string SettingsKeyOf(const std::string& className) {
  return "Software\\Embarcadero\\BDS\\20.0\\quarn.toolsapi\\Shortcuts\\" + className;
}

}  // namespace quarn::test
