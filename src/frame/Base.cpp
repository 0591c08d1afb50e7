#include "frame/Base.h"

#include <exception>
#include <iostream>

#include "platform/WinTypes.h"
#include "platform/registry/SettingsFile.h"

namespace quarn::shortcut::frame {

// The settings store knows its own files by this folder: the two must not drift apart.
static_assert(std::string_view(kSettingsFolder) == "\\quarn.toolsapi\\Shortcuts\\" &&
              platform::registry::kOwnSettingsFolder == "quarn.toolsapi\\Shortcuts");

namespace {

TBaseFrame::TErrorDisplay& ErrorDisplay() {
  static TBaseFrame::TErrorDisplay display;
  return display;
}

}  // namespace

void TBaseFrame::SetErrorDisplay(TErrorDisplay ADisplay) { ErrorDisplay() = std::move(ADisplay); }

void TBaseFrame::ShowError(QWidget* AParent, const std::string& AMessage) {
  if (ErrorDisplay()) {
    ErrorDisplay()(AParent, AMessage);
  } else {
    std::cerr << "vindra: " << AMessage << "\n";
  }
}

TBaseFrame::TBaseFrame(QWidget* AOwner, factory::IRepositoryFactoryPtr ARepositoryFactory)
    : QFrame(AOwner), FRepositoryFactory(std::move(ARepositoryFactory)) {
  resize(320, 240);
}

TBaseFrame::~TBaseFrame() = default;

std::optional<std::string> TBaseFrame::SettingsKey() const {
  if (!FRepositoryFactory) return std::nullopt;
  auto toolsApi = FRepositoryFactory->ToolsApiRepository();
  std::string baseKey;
  if (!toolsApi || !toolsApi->GetBaseRegistryKey(baseKey)) return std::nullopt;
  return baseKey + kSettingsFolder + ClassName();
}

void TBaseFrame::LoadSettings() {
  if (FSettingsLoaded) return;
  FSettingsLoaded = true;
  const std::optional<std::string> key = SettingsKey();
  if (!key) return;
  auto registry = FRepositoryFactory->RegistryRepository();
  if (!registry || !registry->OpenKeyReadOnly(*key)) return;
  ReadRegistrySettings(*registry);
  registry->CloseKey();
}

void TBaseFrame::SaveSettings() {
  if (FSettingsSaved) return;
  FSettingsSaved = true;
  // Runs from a destructor: nothing may escape, and the frame goes in every case.
  try {
    const std::optional<std::string> key = SettingsKey();
    if (!key) return;
    auto registry = FRepositoryFactory->RegistryRepository(platform::KEY_ALL_ACCESS);
    if (!registry || !registry->OpenKey(*key, true)) return;
    WriteRegistrySettings(*registry);
    registry->CloseKey();
  } catch (const std::exception& e) {
    ShowError(nullptr, std::string("the layout of ") + ClassName() + " was not saved: " + e.what());
  }
}

}  // namespace quarn::shortcut::frame
