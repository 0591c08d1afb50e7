#include "element/DelphiEditorBase.h"

#include <stdexcept>

#include "element/keymaps/KeyNotation.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::element {

namespace text = platform::text;

namespace {

constexpr platform::TShortCut kCtrlAlt = 0x4000 | 0x8000;

}  // namespace

std::optional<std::string> TDelphiEditorBaseElement::ReadEditorOption(const std::string& AName) {
  const auto toolsApi = RepositoryFactory()->ToolsApiRepository();
  std::string baseKey;
  if (!toolsApi || !toolsApi->GetBaseRegistryKey(baseKey) || baseKey.empty()) return std::nullopt;

  const auto registry = RepositoryFactory()->RegistryRepository();
  if (!registry || !registry->OpenKeyReadOnly(baseKey + "\\Editor\\Options\\")) return std::nullopt;
  std::string value;
  try {
    value = registry->ReadString(AName);
  } catch (...) {
    registry->CloseKey();
    throw;
  }
  registry->CloseKey();
  return value;
}

bool TDelphiEditorBaseElement::IsUseable() {
  const auto speedSetting = ReadEditorOption("Editor SpeedSetting");
  return speedSetting && text::SameText(*speedSetting, GetSpeedSetting());
}

void TDelphiEditorBaseElement::SetCtrlAltKeysInUse() {
  FCtrlAltKeysInUse = false;
  const auto value = ReadEditorOption("Use CtrlAlt Keys");
  if (!value) return;
  if (const auto number = text::TryStrToInt(*value)) {
    FCtrlAltKeysInUse = *number != 0;
  } else {
    FCtrlAltKeysInUse = text::SameText(*value, "True");
  }
}

void TDelphiEditorBaseElement::PopulateShortCuts() {
  SetCtrlAltKeysInUse();
  PopulateEditorShortCuts();
}

void TDelphiEditorBaseElement::AddShortCut(const core::IShortCutItemPtr& AShortCutItem) {
  if (!FCtrlAltKeysInUse && AShortCutItem && (AShortCutItem->Primary() & kCtrlAlt) == kCtrlAlt) return;
  Add(AShortCutItem);
}

platform::TShortCut TDelphiEditorBaseElement::KeyValue(std::string_view ANotation) {
  const auto key = keymaps::ParseKeyNotation(ANotation);
  if (!key) throw std::logic_error(GetName() + ": keymap row with an unknown key \"" + std::string(ANotation) + "\"");
  return SystemRepository()->ShortCut(key->Key, key->Shift);
}

void TDelphiEditorBaseElement::AddTableRows(std::span<const keymaps::TKeymapRow> ARows) {
  for (const auto& row : ARows) {
    const auto primary = KeyValue(row.Primary);
    const auto secondary = row.Secondary.empty() ? platform::TShortCut{0} : KeyValue(row.Secondary);
    AddShortCut(core::NewShortCut(std::string(row.Details), primary, secondary, std::string(row.Description)));
  }
}

}  // namespace quarn::shortcut::element
