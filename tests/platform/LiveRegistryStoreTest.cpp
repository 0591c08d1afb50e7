// The registry store over a system registry (the Windows backend's seam), with a registry in memory standing in
// for the system's: keys are read as the system spells them, once, and only the settings folder is written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/WinTypes.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryQuery.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/Text.h"

namespace quarn::platform::registry {
namespace {
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Keys by their path as spelled; looked up without regard to case, as Windows does.
class FakeSystemRegistry final : public LiveRegistry {
public:
  std::map<std::string, LiveKey> keys;
  std::vector<std::string> reads;
  std::vector<std::string> writes;
  bool refuseWrites = false;

  std::optional<LiveKey> ReadKey(std::string_view path) override {
    reads.emplace_back(path);
    const auto it = Find(path);
    if (it == keys.end()) return std::nullopt;
    return it->second;
  }
  bool CreateKey(std::string_view path, std::string& error) override {
    if (refuseWrites) {
      error = "Access is denied";
      return false;
    }
    writes.push_back("key " + std::string(path));
    Add(std::string(path));
    return true;
  }
  bool WriteValue(std::string_view path, std::string_view name, std::uint32_t type,
                  const std::vector<std::uint8_t>& data, std::string& error) override {
    if (!CreateKey(path, error)) return false;
    writes.push_back("value " + std::string(path) + " " + std::string(name));
    Find(path)->second.values.push_back({std::string(name), type, data});
    return true;
  }
  std::string Description() const override { return "a registry in memory"; }

  // Adds the key and its parents, each listed as its parent's subkey.
  LiveKey& Add(const std::string& path) {
    std::string parent;
    std::size_t start = 0;
    while (true) {
      const std::size_t end = path.find('\\', start);
      const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
      const std::string child = parent.empty() ? name : parent + "\\" + name;
      auto& siblings = keys[parent].subKeys;
      bool listed = false;
      for (const auto& s : siblings) listed |= text::SameText(s, name);
      if (!listed) siblings.push_back(name);
      keys[child];
      if (end == std::string::npos) return Find(child)->second;
      parent = child;
      start = end + 1;
    }
  }

private:
  std::map<std::string, LiveKey>::iterator Find(std::string_view path) {
    for (auto it = keys.begin(); it != keys.end(); ++it) {
      if (text::SameText(it->first, path)) return it;
    }
    return keys.end();
  }
};

std::vector<std::uint8_t> Dword(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

struct LiveStore {
  FakeSystemRegistry* system = nullptr;
  std::shared_ptr<RegistryStore> store;
  std::vector<std::string> warnings;

  LiveStore() {
    store = std::make_shared<RegistryStore>([this](const std::string& m) { warnings.push_back(m); });
    auto fake = std::make_unique<FakeSystemRegistry>();
    system = fake.get();
    LiveKey& options = system->Add("Software\\Embarcadero\\BDS\\20.0\\Editor\\Options");
    options.values.push_back({"Editor SpeedSetting", REG_SZ, {'B', 0, 'r', 0, 'i', 0, 'e', 0, 'f', 0, 0, 0}});
    options.values.push_back({"Block Indent", REG_DWORD, Dword(2)});
    system->Add("Software\\Embarcadero\\BDS\\20.0\\Editor\\Highlight");
    store->AttachLiveRegistry(std::move(fake));
  }
};

TEST(LiveRegistryStoreTest, KeysAreReadOnFirstUseAsTheSystemSpellsThem) {
  LiveStore live;
  EXPECT_TRUE(live.store->KeyExists("software\\EMBARCADERO\\bds\\20.0"));
  EXPECT_FALSE(live.store->KeyExists("Software\\Embarcadero\\BDS\\19.0"));
  const auto value = live.store->FindValue("SOFTWARE\\Embarcadero\\BDS\\20.0\\Editor\\Options", "block indent");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->type, REG_DWORD);
  EXPECT_EQ(std::vector<std::uint8_t>(value->data.begin(), value->data.end()), Dword(2));

  // Each key is read once, however often and in whatever case it is asked for; a missing one is never opened.
  const std::size_t reads = live.system->reads.size();
  EXPECT_TRUE(live.store->KeyExists("Software\\Embarcadero\\BDS\\20.0\\Editor\\Options"));
  EXPECT_EQ(live.system->reads.size(), reads);
  EXPECT_EQ(std::count(live.system->reads.begin(), live.system->reads.end(), "Software\\Embarcadero\\BDS\\19.0"), 0);

  // A query shows the system's spelling, not the one asked with, and reads every key below.
  std::vector<std::string> paths;
  for (const KeySnapshot& key : QueryKeys(*live.store, "software\\embarcadero\\bds\\20.0\\editor", true)) {
    paths.push_back(key.path);
  }
  EXPECT_THAT(paths, ElementsAre("Software\\Embarcadero\\BDS\\20.0\\Editor",
                                 "Software\\Embarcadero\\BDS\\20.0\\Editor\\Options",
                                 "Software\\Embarcadero\\BDS\\20.0\\Editor\\Highlight"));
}

TEST(LiveRegistryStoreTest, OnlyTheSettingsFolderBelowAnIdeKeyIsWritten) {
  LiveStore live;
  Registry writer(live.store, KEY_ALL_ACCESS);
  // Everything else stays as the system has it: a key is not created, a value is refused.
  EXPECT_FALSE(writer.OpenKey("Software\\Embarcadero\\BDS\\20.0\\New", true));
  ASSERT_TRUE(writer.OpenKey("Software\\Embarcadero\\BDS\\20.0\\Editor\\Options", false));
  EXPECT_THROW(writer.WriteInteger("Block Indent", 4), ERegistryException);
  // "quarn.toolsapi\Shortcuts" right below HKEY_CURRENT_USER belongs to no IDE.
  EXPECT_FALSE(writer.OpenKey("\\quarn.toolsapi\\Shortcuts", true));
  EXPECT_TRUE(live.system->writes.empty());

  ASSERT_TRUE(writer.OpenKey("\\Software\\Embarcadero\\BDS\\20.0\\quarn.toolsapi\\Shortcuts\\Known", true));
  writer.WriteInteger("Width", 640);
  writer.CloseKey();
  EXPECT_THAT(live.system->writes,
              ElementsAre("key Software\\Embarcadero\\BDS\\20.0\\quarn.toolsapi\\Shortcuts\\Known",
                          "key Software\\Embarcadero\\BDS\\20.0\\quarn.toolsapi\\Shortcuts\\Known",
                          "value Software\\Embarcadero\\BDS\\20.0\\quarn.toolsapi\\Shortcuts\\Known Width"));
  Registry reader(live.store);
  ASSERT_TRUE(reader.OpenKeyReadOnly("Software\\Embarcadero\\BDS\\20.0\\quarn.toolsapi\\Shortcuts\\Known"));
  EXPECT_EQ(reader.ReadInteger("Width"), 640);
}

TEST(LiveRegistryStoreTest, ARefusedWriteIsAWarningAndARegistryError) {
  LiveStore live;
  live.system->refuseWrites = true;
  Registry writer(live.store, KEY_ALL_ACCESS);
  EXPECT_FALSE(writer.OpenKey("\\Software\\Embarcadero\\BDS\\20.0\\quarn.toolsapi\\Shortcuts\\Known", true));
  ASSERT_TRUE(writer.OpenKey("\\Software\\Embarcadero\\BDS\\20.0", false));
  EXPECT_THROW(writer.WriteInteger("Width", 1), ERegistryException);
  ASSERT_EQ(live.warnings.size(), 1u);
  EXPECT_THAT(live.warnings[0], HasSubstr("Access is denied"));
}

}  // namespace
}  // namespace quarn::platform::registry
