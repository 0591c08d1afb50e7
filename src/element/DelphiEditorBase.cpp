/*
 * Decides whether a keymap is the one the IDE has active, and fills the list from that keymap's
 * table. Both the active keymap's identifier and the Ctrl+Alt option are read through one helper,
 * which opens the editor options key below the IDE's base key for each read. Derived classes
 * supply the identifier and the rows.
 */
#include "element/DelphiEditorBase.h"

#include "element/keymaps/KeyNotation.h"
#include "platform/ScopeExit.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::element {

namespace text = platform::text;

namespace {

// Ctrl is 0x4000 and Alt is 0x8000 in a shortcut, so together they are 0xC000.
constexpr platform::TShortCut kCtrlAlt = 0x4000 | 0x8000;

}  // namespace

std::optional<std::string> TDelphiEditorBaseElement::ReadEditorOption(const std::string& AName, std::string* AWhyNot) {
  const auto toolsApi = RepositoryFactory()->ToolsApiRepository();
  std::string baseKey;
  if (!toolsApi || !toolsApi->GetBaseRegistryKey(baseKey) || baseKey.empty()) {
    if (AWhyNot) *AWhyNot = "the IDE names no base registry key";
    return std::nullopt;
  }

  const auto registry = RepositoryFactory()->RegistryRepository();
  const std::string optionsKey = baseKey + "\\Editor\\Options\\";
  if (!registry || !registry->OpenKeyReadOnly(optionsKey)) {
    if (AWhyNot)
      *AWhyNot = "the IDE's editor options key HKEY_CURRENT_USER\\" + baseKey + "\\Editor\\Options does not exist";
    return std::nullopt;
  }
  platform::ScopeExit close([&] { registry->CloseKey(); });
  return registry->ReadString(AName);
}

bool TDelphiEditorBaseElement::IsUseable() {
  std::string whyNot;
  const auto speedSetting = ReadEditorOption("Editor SpeedSetting", &whyNot);
  if (!speedSetting) return NotUseable(whyNot);
  if (speedSetting->empty()) return NotUseable("no editor keymap is set");
  if (!text::SameText(*speedSetting, GetSpeedSetting()))
    return NotUseable("the active editor keymap is " + *speedSetting);
  return true;
}

void TDelphiEditorBaseElement::SetCtrlAltKeysInUse() {
  // Cleared first, so a population that cannot read the option does not keep the previous answer.
  FCtrlAltKeysInUse = false;
  const auto value = ReadEditorOption("Use CtrlAlt Keys");
  if (!value) return;
  // The option may be stored as a number or as a word: "-1" and "true" both turn it on, "0" and
  // "False" do not.
  if (const auto number = text::TryStrToInt(*value)) {
    FCtrlAltKeysInUse = *number != 0;
  } else {
    FCtrlAltKeysInUse = text::SameText(*value, "True");
  }
}

void TDelphiEditorBaseElement::PopulateShortCuts() {
  // The option must be read before any row is added, because AddShortCut filters by it.
  SetCtrlAltKeysInUse();
  PopulateEditorShortCuts();
}

void TDelphiEditorBaseElement::AddShortCut(const core::IShortCutItemPtr& AShortCutItem) {
  // Comparing with the whole mask demands both modifiers: 0xC041 (Ctrl+Alt+A) is dropped, 0x8041
  // (Alt+A) stays.
  if (!FCtrlAltKeysInUse && AShortCutItem && (AShortCutItem->Primary() & kCtrlAlt) == kCtrlAlt) return;
  Add(AShortCutItem);
}

void TDelphiEditorBaseElement::AddTableRows(std::span<const keymaps::TKeymapRow> ARows) {
  for (const auto& row : ARows) {
    // Every row has a primary key (a test walks the tables); the secondary is empty for a one-key row.
    const auto primary = keymaps::NotationShortCut(*SystemRepository(), row.Primary);
    const auto secondary = keymaps::NotationShortCut(*SystemRepository(), row.Secondary);
    AddShortCut(core::NewShortCut(std::string(row.Details), primary, secondary, std::string(row.Description)));
  }
}

}  // namespace quarn::shortcut::element
