/*
 * Lists the commands of the XE Plus Pack and tells the builder where their current keys and on/off
 * states are stored. PopulateShortCuts derives the registry paths from the IDE's base key and
 * name, then sends the table rows and the numbered bookmark commands through one helper. Two
 * decoders cover the two ways a key is stored, and a third reads a feature's flag. Without a base
 * key nothing is listed.
 */
#include "element/XExPlusPack.h"

#include "builder/ShortCutItemBuilder.h"
#include "element/keymaps/KeyNotation.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::element {

namespace {

// Replaces the first placeholder only; a description without one comes back unchanged.
std::string WithIdeName(std::string_view ADescription, const std::string& AIdeName) {
  std::string result(ADescription);
  const auto at = result.find(kXEPlusPackIdeName);
  if (at != std::string::npos) result.replace(at, kXEPlusPackIdeName.size(), AIdeName);
  return result;
}

// The k-th character (from 1) of the "enabled" flag string; a text too short switches the feature off.
builder::TRegistryDecoder<bool> FlagDecoder(int APosition) {
  // The position is captured by value, because the decoder outlives this call.
  return [APosition](const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AName) {
    const std::u16string flags = platform::text::Utf8ToUtf16(ARegistry->ReadString(AName));
    // The length test must come first, as it guards the index. With "1101", position 2 gives true,
    // position 3 gives false, and position 7 is past the end and gives false. Positions start at
    // 1.
    return static_cast<int>(flags.size()) >= APosition && flags[static_cast<std::size_t>(APosition) - 1] == u'1';
  };
}

}  // namespace

std::string TXExPlusPackElement::GetName() const { return "XE Plus Pack"; }

std::string TXExPlusPackElement::GetDescription() const {
  return "An evolving collection of IDE Experts, Component Editors, Property Editors and Utilities for new Delphi "
         "releases.\r\n\r\nhttp://www.jed-software.com/";
}

bool TXExPlusPackElement::IsUseable() {
  const std::string ideName = RepositoryFactory()->ToolsApiRepository()->GetIDEName();
  // For an IDE named "Delphi XE2" the entry looked for is "JED Software - Delphi XE2 Plus Pack".
  return CheckForExpertDLL("JED Software - " + ideName + " Plus Pack");
}

bool TXExPlusPackElement::IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO&) { return true; }

void TXExPlusPackElement::PopulateShortCuts() {
  const auto toolsApi = RepositoryFactory()->ToolsApiRepository();
  std::string baseKey;
  // A failed call and an empty key both end the scan here, since every path below is built on the
  // base key.
  if (!toolsApi->GetBaseRegistryKey(baseKey) || baseKey.empty()) return;
  const std::string jedKey = baseKey + "\\JED Software\\";
  const std::string ideName = toolsApi->GetIDEName();
  const std::string plusPackKey = jedKey + ideName + " Plus Pack\\";

  // Both decoders capture this, so they may run only while the element is alive.
  const builder::TRegistryDecoder<platform::TShortCut> textDecoder =
      [this](const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AName) {
        return SystemRepository()->TextToShortCut(ARegistry->ReadString(AName));
      };
  // The value name handed over is "KeyCode"; the key character and its three flags are read from the open key.
  const builder::TRegistryDecoder<platform::TShortCut> structureDecoder =
      [this](const repository::IRegistryRepositoryPtr& ARegistry, const std::string&) -> platform::TShortCut {
    const std::u16string keyCode = platform::text::Utf8ToUtf16(ARegistry->ReadString("KeyCode"));
    const std::string shift = ARegistry->ReadString("Shift");
    const std::string ctrl = ARegistry->ReadString("Ctrl");
    const std::string alt = ARegistry->ReadString("Alt");
    // Without a key character the modifiers mean nothing, so the result is 0, no shortcut,
    // whatever the flags say.
    if (keyCode.empty()) return 0;
    platform::TShiftState state;
    // Only the exact text "1" sets a modifier; a missing or different text leaves it out.
    if (shift == "1") state.Include(platform::ShiftFlag::ssShift);
    if (ctrl == "1") state.Include(platform::ShiftFlag::ssCtrl);
    if (alt == "1") state.Include(platform::ShiftFlag::ssAlt);
    // The character's code serves as the virtual-key code, which agrees for digits and capital
    // letters: 'S' is 0x53 in both.
    return SystemRepository()->ShortCut(static_cast<std::uint16_t>(keyCode.front()), state);
  };

  const auto describe = [&](const std::string& ADetails, const std::string& ADescription, platform::TShortCut AKey,
                            TXEPlusPackStore AStore, std::string_view AValueName, int AFlagPosition) {
    const auto withKey = builder::NewShortCutItemBuilder(shared_from_this())
                             ->WithDetail(ADetails)
                             ->WithDescription(ADescription)
                             ->WithShortCut(AKey);
    // Fixed and stored keys meet in this one interface, so the active state is described once for
    // both.
    builder::IBuildActiveStatePtr sentence = withKey;
    if (AStore != TXEPlusPackStore::Fixed) {
      // Structure View is the fallback of this choice, so a new store value needs its own branch
      // here and in the decoder choice below.
      const std::string path = AStore == TXEPlusPackStore::ActivateProjectKeys    ? jedKey + "Activate Project\\Keys"
                               : AStore == TXEPlusPackStore::BookmarkGuideGeneral ? jedKey + "Bookmark Guide\\General"
                                                                                  : plusPackKey + "Structure View";
      sentence =
          withKey->IsShortCutRegistry()
              ->WithShortCutRegistryPath(path)
              ->WithShortCutRegistryKey(std::string(AValueName))
              ->WithShortCutRegistryDecoder(AStore == TXEPlusPackStore::StructureView ? structureDecoder : textDecoder);
    }
    // Fixed keys get this lookup too: the key may be constant while its feature can still be
    // switched off.
    sentence->WithActiveState(true)
        ->IsActiveRegistry()
        ->WithActiveRegistryPath(plusPackKey)
        ->WithActiveRegistryKey("enabled")
        ->WithActiveRegistryDecoder(FlagDecoder(AFlagPosition))
        ->Build();
  };

  for (const TXEPlusPackRow& row : XExPlusPackTable()) {
    describe(std::string(row.Details), WithIdeName(row.Description, ideName),
             keymaps::NotationShortCut(*SystemRepository(), row.DefaultKey), row.Store, row.ValueName,
             row.FlagPosition);
  }
  using platform::ShiftFlag;
  for (char digit = '0'; digit <= '9'; ++digit) {
    // The digit keys' virtual-key codes are their characters' codes, 0x30 to 0x39.
    const auto key = static_cast<std::uint16_t>(digit);
    // AValueName stays empty because describe ignores it for Fixed. All twenty bookmark commands
    // share one flag, so they are switched on or off together.
    describe(std::string("Create/removes bookmark ") + digit, std::string(kXEPlusPackCreateBookmarkDescription),
             SystemRepository()->ShortCut(key, {ShiftFlag::ssCtrl, ShiftFlag::ssShift}), TXEPlusPackStore::Fixed, "",
             kXEPlusPackBookmarkFlag);
    describe(std::string("Goto/Jump to bookmark ") + digit, std::string(kXEPlusPackGotoBookmarkDescription),
             SystemRepository()->ShortCut(key, {ShiftFlag::ssCtrl}), TXEPlusPackStore::Fixed, "",
             kXEPlusPackBookmarkFlag);
  }
}

void RegisterXExPlusPackElement(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TXExPlusPackElement>());
}

}  // namespace quarn::shortcut::element
