#pragma once
// A repository factory over an IDE whose editor options key holds what a test says, and which records
// whether every opened key was closed again.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/registry/RegistryError.h"
#include "support/Mocks.h"

namespace quarn::test {

struct EditorOptions {
  std::optional<std::string> speedSetting;  // "Editor SpeedSetting"; nullopt: the value is missing
  std::optional<std::string> ctrlAltKeys;   // "Use CtrlAlt Keys"; nullopt: the value is missing
  bool hasBaseKey = true;
  bool keyExists = true;
  std::string failingValue;  // reading this value raises the registry's error

  EditorOptions& Speed(std::optional<std::string> value) { speedSetting = std::move(value); return *this; }
  EditorOptions& CtrlAlt(std::optional<std::string> value) { ctrlAltKeys = std::move(value); return *this; }
  EditorOptions& NoBaseKey() { hasBaseKey = false; return *this; }
  EditorOptions& NoOptionsKey() { keyExists = false; return *this; }
  EditorOptions& FailReading(std::string name) { failingValue = std::move(name); return *this; }
};

struct RegistryJournal {
  int opened = 0;
  int closed = 0;
  bool open = false;
  int readsWhileClosed = 0;
};

inline constexpr const char* kBaseKey = "Software\\Embarcadero\\BDS\\20.0";
inline constexpr const char* kEditorOptionsKey = "Software\\Embarcadero\\BDS\\20.0\\Editor\\Options\\";

inline platform::TShortCut ComponentLibraryShortCut(std::uint16_t key, platform::TShiftState shift) {
  using platform::ShiftFlag;
  if (key > 255) return 0;
  platform::TShortCut value = key;
  if (shift.Contains(ShiftFlag::ssShift)) value |= 0x2000;
  if (shift.Contains(ShiftFlag::ssCtrl)) value |= 0x4000;
  if (shift.Contains(ShiftFlag::ssAlt)) value |= 0x8000;
  return value;
}

inline std::shared_ptr<testing::NiceMock<MockRepositoryFactory>> EditorOptionsFactory(
    const EditorOptions& options, std::shared_ptr<RegistryJournal> journal = std::make_shared<RegistryJournal>()) {
  using testing::_;
  using testing::Invoke;
  using testing::NiceMock;
  auto factory = std::make_shared<NiceMock<MockRepositoryFactory>>();

  ON_CALL(*factory, ToolsApiRepository()).WillByDefault(Invoke([options] {
    auto toolsApi = std::make_shared<NiceMock<MockToolsApiRepository>>();
    ON_CALL(*toolsApi, GetBaseRegistryKey(_)).WillByDefault(Invoke([options](std::string& key) {
      key = options.hasBaseKey ? kBaseKey : "";
      return options.hasBaseKey;
    }));
    return toolsApi;
  }));

  ON_CALL(*factory, RegistryRepository()).WillByDefault(Invoke([options, journal] {
    auto registry = std::make_shared<NiceMock<MockRegistryRepository>>();
    ON_CALL(*registry, OpenKeyReadOnly(_)).WillByDefault(Invoke([options, journal](const std::string& key) {
      if (!options.keyExists || key != kEditorOptionsKey) return false;
      ++journal->opened;
      journal->open = true;
      return true;
    }));
    ON_CALL(*registry, CloseKey()).WillByDefault(Invoke([journal] {
      if (journal->open) ++journal->closed;
      journal->open = false;
    }));
    ON_CALL(*registry, ReadString(_)).WillByDefault(Invoke([options, journal](const std::string& name) {
      if (!journal->open) ++journal->readsWhileClosed;
      if (name == options.failingValue) {
        throw platform::registry::ERegistryException("Invalid data type for '" + name + "'", name);
      }
      const auto& value = name == "Editor SpeedSetting" ? options.speedSetting
                          : name == "Use CtrlAlt Keys"  ? options.ctrlAltKeys
                                                        : std::optional<std::string>{};
      return value.value_or("");
    }));
    return registry;
  }));

  ON_CALL(*factory, SystemRepository()).WillByDefault(Invoke([] {
    auto system = std::make_shared<NiceMock<MockSystemRepository>>();
    ON_CALL(*system, ShortCut(_, _)).WillByDefault(Invoke(ComponentLibraryShortCut));
    return system;
  }));
  return factory;
}

}  // namespace quarn::test
