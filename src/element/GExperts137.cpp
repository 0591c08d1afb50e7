#include "element/GExperts137.h"

#include "builder/ShortCutItemBuilder.h"
#include "core/ShortCutItem.h"
#include "element/keymaps/KeyNotation.h"
#include "platform/ScopeExit.h"
#include "platform/files/RegularFile.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::element {

namespace text = platform::text;

namespace {

// GExperts writes its switches as integer texts; anything else counts as 0.
bool SwitchText(const std::string& AText) { return (text::TryStrToInt(AText).value_or(0) & 0xFF) != 0; }

std::string AttributeText(const repository::INodeXmlPtr& ANode, const std::string& AName, const std::string& ADefault) {
  const auto attribute = ANode->FindAttribute(AName);
  return attribute ? attribute->NodeValue() : ADefault;
}

}  // namespace

platform::TShortCut GExpertsShortCutDecoder(const repository::IRegistryRepositoryPtr& ARegistry,
                                            const std::string& AValueName) {
  return static_cast<platform::TShortCut>(ARegistry->ReadInteger(AValueName) & 0xFFFF);
}

bool GExpertsEnabledDecoder(const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AValueName) {
  return SwitchText(ARegistry->ReadString(AValueName));
}

std::string TGExperts137Element::GetName() const { return "Gexperts 1.3"; }

std::string TGExperts137Element::GetDescription() const {
  return "GExperts is a free set of tools built to increase the productivity of Delphi and C++Builder programmers "
         "by adding several features to the IDE.  GExperts is developed as Open Source software and we encourage "
         "user contributions to the project.\r\n\r\nhttps://www.gexperts.org/";
}

bool TGExperts137Element::IsUseable() { return CheckForExpertDLL("GExperts"); }

bool TGExperts137Element::IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) {
  return (AVSFixedFileInfo.dwFileVersionMS >> 16) == 1;
}

void TGExperts137Element::PopulateShortCuts() {
  std::string baseKey;
  if (!RepositoryFactory()->ToolsApiRepository()->GetBaseRegistryKey(baseKey)) return;
  const std::string G = baseKey + "\\GExperts-1.3\\";
  const std::string enabledPath = G + "EnabledExperts";
  const std::string shortCutsPath = G + "ExpertShortcuts";

  std::string prefix;
  {
    // A repository of its own, so that the builder's reads through the element's one never find this key open.
    const auto registry = RepositoryFactory()->RegistryRepository();
    if (registry->OpenKeyReadOnly(G + "Misc")) {
      platform::ScopeExit close([&] { registry->CloseKey(); });
      if (registry->ValueExists("PlaceGxMainMenuInToolsMenu") &&
          SwitchText(registry->ReadString("PlaceGxMainMenuInToolsMenu"))) {
        prefix = "Tools -> ";
      }
    }
  }

  const auto menuExperts = GExperts137MenuTable();
  for (std::size_t i = 0; i < menuExperts.size(); ++i) {
    const TGExpertsMenuRow& row = menuExperts[i];
    const std::string details(row.Details);
    const std::string valueName(row.ValueName);
    builder::NewShortCutItemBuilder(shared_from_this())
        ->WithDetail(details)
        ->WithDescription(prefix + "GExperts -> " + details)
        ->WithShortCut(keymaps::NotationShortCut(*SystemRepository(), row.DefaultKey))
        ->IsShortCutRegistry()
        ->WithShortCutRegistryPath(shortCutsPath)
        ->WithShortCutRegistryKey(valueName)
        ->WithShortCutRegistryDecoder(GExpertsShortCutDecoder)
        ->WithActiveState(row.DefaultActive)
        ->IsActiveRegistry()
        ->WithActiveRegistryPath(enabledPath)
        ->WithActiveRegistryKey(valueName)
        ->WithActiveRegistryDecoder(GExpertsEnabledDecoder)
        ->Build();
    if (i + 1 == kGExpertsEditorExpertsAfter) CheckEditorExperts(G, prefix);
  }
}

void TGExperts137Element::CheckEditorExperts(const std::string& G, const std::string& APrefix) {
  const std::string editorPath = G + "EditorExperts\\";
  for (const TGExpertsEditorRow& row : GExperts137EditorTable()) {
    // The expert's key hangs below the GExperts key itself, not below "EditorExperts".
    builder::NewShortCutItemBuilder(shared_from_this())
        ->WithDetail(std::string(row.Details))
        ->WithDescription(APrefix + "GExperts -> Configuration... -> [Editor Experts]")
        ->WithShortCut(keymaps::NotationShortCut(*SystemRepository(), row.DefaultKey))
        ->IsShortCutRegistry()
        ->WithShortCutRegistryPath(G + std::string(row.Key))
        ->WithShortCutRegistryKey(":ShortCut")
        ->WithShortCutRegistryDecoder(GExpertsShortCutDecoder)
        ->WithActiveState(true)
        ->IsActiveRegistry()
        ->WithActiveRegistryPath(editorPath)
        ->WithActiveRegistryKey("EditorExpertsMenu")
        ->WithActiveRegistryDecoder(GExpertsEnabledDecoder)
        ->Build();
  }
  ReadMacroTemplates(G);
}

void TGExperts137Element::ReadMacroTemplates(const std::string& G) {
  std::string folder;
  {
    const auto registry = RepositoryFactory()->RegistryRepository();
    if (!registry->OpenKeyReadOnly(G + "Misc")) return;
    platform::ScopeExit close([&] { registry->CloseKey(); });
    if (!registry->ValueExists("ConfigPath")) return;
    folder = registry->ReadString("ConfigPath");
  }
  // An empty folder names no place: appending the file name would look at the root of the current drive.
  if (folder.empty()) return;
  if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
  const std::string fileName = folder + "MacroTemplates.xml";
  if (!SystemRepository()->FileExists(fileName, true)) return;

  const auto document = RepositoryFactory()->XmlFileRepository();
  document->OpenFile(fileName);
  try {
    document->Active(true);
  } catch (const repository::EXmlError&) {
    return;  // unreadable or malformed: no macros, no message (out of memory is not either)
  }
  platform::ScopeExit deactivate([&] { document->Active(false); });
  platform::NamingFileOnOutOfMemory(fileName, [&] {
    const auto root = document->GetRootNode();
    if (!root) return;
    const auto templates = root->GetNode("Templates");
    if (!templates) return;
    const int count = templates->ChildNodesCount();
    for (int i = 0; i < count; ++i) {
      const auto macro = templates->ChildNode(i);
      if (!macro) continue;
      const auto shortCutAttribute = macro->FindAttribute("Shortcut");
      if (!shortCutAttribute) continue;
      // GExperts writes the decimal value; a key text as a user would type it is read too.
      const std::string shortCutText = shortCutAttribute->NodeValue();
      const auto number = text::TryStrToInt(shortCutText);
      const platform::TShortCut shortCut = number ? static_cast<platform::TShortCut>(*number & 0xFFFF)
                                                  : SystemRepository()->TextToShortCut(shortCutText);
      Add(core::NewShortCut("Macro: " + AttributeText(macro, "Name", "Unknown"), shortCut, 0,
                            AttributeText(macro, "Desc", "")));
    }
  });
}

void RegisterGExperts137Element(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TGExperts137Element>());
}

}  // namespace quarn::shortcut::element
