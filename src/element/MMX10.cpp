#include "element/MMX10.h"

#include "builder/ShortCutItemBuilder.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::element {

namespace text = platform::text;

namespace {

// The length of the UTF-8 sequence that starts the text (1 for a stray continuation byte).
std::size_t FirstCharacterLength(std::string_view AText) {
  std::size_t length = 1;
  while (length < AText.size() && (static_cast<unsigned char>(AText[length]) & 0xC0) == 0x80) ++length;
  return length;
}

}  // namespace

platform::TShortCut MMXShortCutFromText(std::string_view AText) {
  const std::size_t semicolon = AText.find(';');
  if (semicolon == std::string_view::npos || semicolon == 0) return 0;
  const std::size_t skipped = FirstCharacterLength(AText.substr(0, semicolon));
  const auto number = text::TryStrToInt(AText.substr(skipped, semicolon - skipped));
  return number ? static_cast<platform::TShortCut>(*number & 0xFFFF) : platform::TShortCut{0};
}

platform::TShortCut MMXShortCutDecoder(const repository::IRegistryRepositoryPtr& ARegistry,
                                       const std::string& AValueName) {
  return MMXShortCutFromText(ARegistry->ReadString(AValueName));
}

bool MMXEnabledDecoder(const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AValueName) {
  return ARegistry->ReadBool(AValueName);
}

std::string TMMX10Element::GetName() const {
  return text::Format("MMX v%d.%d", GetMmxHighVersion(), GetMmxLowVersion());
}

std::string TMMX10Element::GetDescription() const {
  return "Award winning Refactoring Browser with Delphi pascal and C# .Net support.\r\n\r\n"
         "https://www.modelmakertools.com/";
}

bool TMMX10Element::IsUseable() { return CheckForExpertDLL("MidexExpert"); }

bool TMMX10Element::IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) {
  return static_cast<int>(AVSFixedFileInfo.dwFileVersionMS >> 16) == GetMmxHighVersion() &&
         static_cast<int>(AVSFixedFileInfo.dwFileVersionMS & 0xFFFF) == GetMmxLowVersion();
}

std::string TMMX10Element::KeyBindingsPath(int ABDSVersion) const {
  return "\\Software\\ModelMaker\\MideX\\" + std::to_string(GetMmxHighVersion()) + ".0\\KeyBindingsEx\\BDS " +
         std::to_string(ABDSVersion);
}

void TMMX10Element::PopulateShortCuts() {
  GetShortCuts(KeyBindingsPath(RepositoryFactory()->ToolsApiRepository()->GetBDSVersion()));
}

void TMMX10Element::GetShortCuts(const std::string& APath) {
  for (const TMMXActionRow& row : MMXTable()) AddAction(APath, row.Details, row.ValueName, row.Description);
}

void TMMX10Element::AddAction(const std::string& APath, std::string_view ADetails, std::string_view AValueName,
                              std::string_view ADescription) {
  builder::NewShortCutItemBuilder(shared_from_this())
      ->WithDetail(std::string(ADetails))
      ->WithDescription(std::string(ADescription))
      ->WithShortCut(0)
      ->IsShortCutRegistry()
      ->WithShortCutRegistryPath(APath)
      ->WithShortCutRegistryKey(std::string(AValueName))
      ->WithShortCutRegistryDecoder(MMXShortCutDecoder)
      ->WithActiveState(true)
      ->IsActiveRegistry()
      ->WithActiveRegistryPath(APath)
      ->WithActiveRegistryKey("Enabled")
      ->WithActiveRegistryDecoder(MMXEnabledDecoder)
      ->Build();
}

void RegisterMMX10Element(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TMMX10Element>());
}

}  // namespace quarn::shortcut::element
