#pragma once
// An IDE whose editor options key holds what a test says, on the shared fake IDE: its registry counts every
// key opened and closed.
#include <memory>
#include <optional>
#include <string>

#include "support/FakeIde.h"

namespace quarn::test {

inline constexpr const char* kEditorOptionsKey = "Software\\Embarcadero\\BDS\\20.0\\Editor\\Options\\";

struct EditorOptions {
  std::optional<std::string> speedSetting;  // "Editor SpeedSetting"; nullopt: the value is missing
  std::optional<std::string> ctrlAltKeys;  // "Use CtrlAlt Keys"; nullopt: the value is missing
  bool hasBaseKey = true;
  bool keyExists = true;
  std::string failingValue;  // this value is stored as a number, so that reading it as text raises

  EditorOptions& Speed(std::optional<std::string> value) {
    speedSetting = std::move(value);
    return *this;
  }
  EditorOptions& CtrlAlt(std::optional<std::string> value) {
    ctrlAltKeys = std::move(value);
    return *this;
  }
  EditorOptions& NoBaseKey() {
    hasBaseKey = false;
    return *this;
  }
  EditorOptions& NoOptionsKey() {
    keyExists = false;
    return *this;
  }
  EditorOptions& FailReading(std::string name) {
    failingValue = std::move(name);
    return *this;
  }
};

inline std::shared_ptr<FakeIde> EditorOptionsIde(const EditorOptions& options) {
  auto ide = std::make_shared<FakeIde>();
  if (!options.hasBaseKey) ide->toolsApi->baseKey.reset();
  if (!options.keyExists) return ide;
  ide->registry.AddKey(kEditorOptionsKey);
  if (options.speedSetting) ide->registry.Set(kEditorOptionsKey, "Editor SpeedSetting", *options.speedSetting);
  if (options.ctrlAltKeys) ide->registry.Set(kEditorOptionsKey, "Use CtrlAlt Keys", *options.ctrlAltKeys);
  if (!options.failingValue.empty()) ide->registry.Set(kEditorOptionsKey, options.failingValue, 1);
  return ide;
}

}  // namespace quarn::test
