/*
 * Reports the component selector first, with its key and switch read from the registry, and then
 * one item for each row of the command table, whose key and switch may come from an XML settings
 * file. The decoders are handed to the item builder together with the place to read, so each one
 * turns a raw stored value into a key or a flag. The IDE's package version selects both the
 * registry branch and the settings file. Without an application-data folder only the selector is
 * reported.
 */
#include "element/DDevExtensions2.h"

#include <optional>
#include <vector>

#include "builder/ShortCutItemBuilder.h"
#include "element/keymaps/KeyNotation.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::element {

namespace text = platform::text;

namespace {

platform::TShortCut RegistryKeyDecoder(const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AName) {
  // A missing value gives 0, the same "no key" that the item starts with.
  if (!ARegistry->ValueExists(AName)) return 0;
  // Only the low 16 bits form the shortcut: a stored 0x00014053 gives 0x4053.
  return static_cast<platform::TShortCut>(ARegistry->ReadInteger(AName) & 0xFFFF);
}

// "Toolbar" is raw bytes; only the last byte says whether the selector is on. A value with no bytes has
// nothing that could switch it on, so it reads as off.
bool RegistrySwitchDecoder(const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AName) {
  if (!ARegistry->ValueExists(AName)) return false;
  const int size = ARegistry->GetDataSize(AName);
  if (size < 0) return false;
  // The extra byte keeps the buffer non-empty at size 0, so the read below still gets a real
  // address.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size) + 1);
  // Read even when empty, so that a value of another type raises the registry's error.
  const int read = ARegistry->ReadBinaryData(AName, bytes.data(), size);
  // The count actually read picks the byte, and the bounds keep the index inside the buffer. Bytes
  // 00 00 01 mean on; 01 00 00 mean off.
  return read > 0 && read <= size && bytes[static_cast<std::size_t>(read) - 1] != 0;
}

std::optional<std::string> ValueAttribute(const repository::INodeXmlPtr& ANode) {
  const auto attribute = ANode->FindAttribute("Value");
  if (!attribute) return std::nullopt;
  return attribute->NodeValue();
}

// DDevExtensions writes integer settings as Value="<decimal>".
platform::TShortCut XmlKeyDecoder(const repository::INodeXmlPtr& ANode) {
  const auto value = ValueAttribute(ANode);
  if (!value) return 0;
  const auto number = text::TryStrToInt(*value);
  // Value="16471" is 0x4057, which is Ctrl+W; text that is not a whole number gives no key.
  return number ? static_cast<platform::TShortCut>(*number & 0xFFFF) : platform::TShortCut{0};
}

// Boolean settings are written as Value="True" or Value="False"; a number is read as the run-time library
// reads one.
bool XmlSwitchDecoder(const repository::INodeXmlPtr& ANode) {
  const auto value = ValueAttribute(ANode);
  if (!value) return false;
  if (text::SameTextAscii(*value, "True")) return true;
  if (text::SameTextAscii(*value, "False")) return false;
  const auto number = text::TryStrToInt(*value);
  // "1" and "-1" switch the feature on; "0" and text that is no number leave it off.
  return number && *number != 0;
}

// Copies the views into strings the builder can hold, keeping all three places of the path even if
// one is empty.
std::vector<std::string> NodeNames(const TDDevNodePath& APath) { return {APath.begin(), APath.end()}; }

}  // namespace

std::string TDDevExtensions2Element::GetName() const { return "DDevExtensions v2"; }

std::string TDDevExtensions2Element::GetDescription() const {
  return "DDevExtensions extends the Delphi/C++Builder IDE by adding some new productivity features.\r\n\r\n"
         "https://www.idefixpack.de/blog/ide-tools/ddevextensions/";
}

bool TDDevExtensions2Element::IsUseable() { return CheckForExpertDLL("DDevExtensions"); }

bool TDDevExtensions2Element::IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) {
  // The high word of dwFileVersionMS is the major version: 0x00020008, version 2.8, shifts down to
  // 2 and is accepted.
  return (AVSFixedFileInfo.dwFileVersionMS >> 16) == 2;
}

std::string DDevExtensionsSettingsFile(const std::string& AAppDataDirectory, int APackageVersion) {
  // The directory is joined as it stands, so it must already end in a path delimiter.
  return AAppDataDirectory + "DDevExtensions\\DDevExtensions" + std::to_string(APackageVersion) + ".xml";
}

void TDDevExtensions2Element::PopulateShortCuts() {
  const int packageVersion = RepositoryFactory()->ToolsApiRepository()->GetPackageVersion();
  const std::string selectorKey =
      "\\Software\\DelphiTools\\DDevExtensions\\" + std::to_string(packageVersion) + "\\ComponentSelector";
  // Built before the application-data folder is looked up, so that a failed lookup cannot drop it.
  builder::NewShortCutItemBuilder(shared_from_this())
      ->WithDetail("Component Selector")
      ->WithDescription("Component Selector")
      ->WithShortCut(0)
      ->IsShortCutRegistry()
      ->WithShortCutRegistryPath(selectorKey)
      ->WithShortCutRegistryKey("Hotkey")
      ->WithShortCutRegistryDecoder(RegistryKeyDecoder)
      ->WithActiveState(false)
      ->IsActiveRegistry()
      ->WithActiveRegistryPath(selectorKey)
      ->WithActiveRegistryKey("Toolbar")
      ->WithActiveRegistryDecoder(RegistrySwitchDecoder)
      ->Build();

  std::string appData;
  if (!SystemRepository()->GetAppDataDirectory(appData) || appData.empty()) return;
  const std::string settingsFile = DDevExtensionsSettingsFile(appData, packageVersion);

  for (const TDDevExtensionsRow& row : DDevExtensions2Table()) {
    const auto withKey = builder::NewShortCutItemBuilder(shared_from_this())
                             ->WithDetail(std::string(row.Details))
                             ->WithShortCut(keymaps::NotationShortCut(*SystemRepository(), row.DefaultKey));
    // Typed as the stage that both paths share, so the switch part below is written once whether
    // or not a key node was added.
    builder::IBuildActiveStatePtr sentence = withKey;
    // The first name alone decides whether the row has a node; with none, the default key stands
    // as the fixed key.
    if (!row.KeyNode[0].empty()) {
      sentence = withKey->IsShortCutXMLFile()
                     ->WithXmlShortCutFileName(settingsFile)
                     ->WithShortCutXmlPath(NodeNames(row.KeyNode))
                     ->WithShortCutXmlDecoder(XmlKeyDecoder);
    }
    if (row.SwitchNode[0].empty()) {
      sentence->Build();
    } else {
      sentence->WithActiveState(row.SwitchDefault)
          ->IsActiveXMLFile()
          ->WithXmlActiveFileName(settingsFile)
          ->WithActiveXmlPath(NodeNames(row.SwitchNode))
          ->WithActiveXmlDecoder(XmlSwitchDecoder)
          ->Build();
    }
  }
}

void RegisterDDevExtensions2Element(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TDDevExtensions2Element>());
}

}  // namespace quarn::shortcut::element
