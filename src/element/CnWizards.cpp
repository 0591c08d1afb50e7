#include "element/CnWizards.h"

#include <cstdint>

#include "builder/ShortCutItemBuilder.h"
#include "element/keymaps/KeyNotation.h"
#include "platform/ScopeExit.h"
#include "platform/files/RegularFile.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::element {

namespace text = platform::text;
using builder::NewShortCutItemBuilder;
using platform::TShortCut;

namespace {

constexpr const char* kShortCutsKey = "\\Software\\CnPack\\CnWizards\\ShortCuts";
constexpr const char* kActiveKey = "\\Software\\CnPack\\CnWizards\\Active";
constexpr const char* kOptionKey = "\\Software\\CnPack\\CnWizards\\Option";
constexpr const char* kLineBreaks = "\r\n\r\n";
constexpr const char* kXmlMenuPath = "Activate: Editor RMC -> CnPack Editor Menu -> ";

// CnWizards stores a command's key as an integer whose low word is the shortcut.
TShortCut CnWizardsShortCutDecoder(const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AValueName) {
  return static_cast<TShortCut>(static_cast<std::uint32_t>(ARegistry->ReadInteger(AValueName)) & 0xFFFF);
}

// The flag is a decimal text; text that is not a whole number ("True", "") counts as 0, and only the low byte
// is looked at, as CnWizards reads it back into a Boolean.
bool ActiveDecoder(const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AValueName) {
  const std::int32_t value = text::TryStrToInt(ARegistry->ReadString(AValueName)).value_or(0);
  return (static_cast<std::uint32_t>(value) & 0xFF) != 0;
}

// The folder part of a path, up to and including its last delimiter; "" when it has none.
std::string ExtractFilePath(const std::string& APath) {
  const auto position = APath.find_last_of("\\/:");
  return position == std::string::npos ? std::string() : APath.substr(0, position + 1);
}

std::string IncludeTrailingPathDelimiter(std::string APath) {
  if (APath.empty() || (APath.back() != '\\' && APath.back() != '/')) APath += '\\';
  return APath;
}

}  // namespace

std::string TCnWizards::GetName() const { return "CnWizards"; }

std::string TCnWizards::GetDescription() const {
  return "CnPack IDE Wizards (CnWizards) is a free plug-in tool set for Delphi/C++ Builder/CodeGear RAD Studio to "
         "improve development efficiency.\r\n\r\nhttps://www.cnpack.org/";
}

bool TCnWizards::IsUseable() {
  const auto toolsApi = RepositoryFactory()->ToolsApiRepository();
  if (CheckForExpertDLL("CnWizards_D" + toolsApi->GetIDEName())) return true;
  // Keep both reasons, so the user sees why neither name was accepted; a reason both share (the IDE's experts
  // key missing) is said once.
  const std::string firstReason = UnusableReason();
  if (CheckForExpertDLL("CnWizards_D" + std::to_string(toolsApi->GetPackageVersion()))) return true;
  if (UnusableReason() == firstReason) return false;
  return NotUseable(firstReason + "; " + UnusableReason());
}

bool TCnWizards::IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO&) { return true; }

void TCnWizards::PopulateShortCuts() {
  for (const auto& group : CnWizardsRegistryTable()) {
    for (const auto& row : group.Rows) {
      const std::string caption(row.Caption);
      const std::string summary = row.Summary.empty() ? caption : std::string(row.Summary);
      const auto parentStage =
          NewShortCutItemBuilder(shared_from_this())
              ->WithDetail(caption)
              ->WithDescription(summary + kLineBreaks + "Activate: " + std::string(group.MenuPath) + caption)
              ->WithShortCut(keymaps::NotationShortCut(*SystemRepository(), row.DefaultKey))
              ->IsShortCutRegistry()
              ->WithShortCutRegistryPath(kShortCutsKey)
              ->WithShortCutRegistryKey(std::string(row.ValueName))
              ->WithShortCutRegistryDecoder(CnWizardsShortCutDecoder)
              ->WithActiveState(true)
              ->IsActiveRegistry()
              ->WithActiveRegistryPath(kActiveKey)
              ->WithActiveRegistryKey(std::string(row.ValueName))
              ->WithActiveRegistryDecoder(ActiveDecoder);
      if (group.ParentWizard.empty()) {
        parentStage->Build();
      } else {
        parentStage->WithParentActiveState(true)
            ->IsParentActiveRegistry()
            ->WithParentActiveRegistryPath(kActiveKey)
            ->WithParentActiveRegistryKey(std::string(group.ParentWizard))
            ->WithParentActiveRegistryDecoder(ActiveDecoder)
            ->Build();
      }
    }
  }
  AddEditorMenuShortCuts();
}

void TCnWizards::AddEditorMenuShortCuts() {
  for (const auto& row : CnWizardsEditorMenuTable()) {
    std::string description = "Activate: " + std::string(row.MenuPath);
    if (!row.Summary.empty()) description = std::string(row.Summary) + kLineBreaks + description;
    NewShortCutItemBuilder(shared_from_this())
        ->WithDetail(std::string(row.Caption))
        ->WithDescription(description)
        ->WithShortCut(keymaps::NotationShortCut(*SystemRepository(), row.Key))
        ->Build();
  }
  AddXmlFileShortCuts();
}

void TCnWizards::AddXmlFileShortCuts() {
  const auto toolsApi = RepositoryFactory()->ToolsApiRepository();
  const auto system = SystemRepository();
  std::string dllPath = system->GetModulePath("CnWizards_D" + toolsApi->GetIDEName() + ".dll");
  if (dllPath.empty()) {
    dllPath = system->GetModulePath("CnWizards_D" + std::to_string(toolsApi->GetPackageVersion()) + ".dll");
  }
  if (dllPath.empty()) return;

  const std::string dllFolder = ExtractFilePath(dllPath);
  const std::string dataFolder = dllFolder + "Data\\";
  std::string userFolder = dllFolder + "User\\";

  const auto registry = RegistryRepository();
  if (!registry->OpenKeyReadOnly(kOptionKey)) return;
  {
    platform::ScopeExit close([&] { registry->CloseKey(); });
    if (registry->ValueExists("UseCustomUserDir") && registry->ReadString("UseCustomUserDir") == "1" &&
        registry->ValueExists("CustomUserDir")) {
      const std::string customDir = registry->ReadString("CustomUserDir");
      userFolder = IncludeTrailingPathDelimiter(customDir);
      // An empty setting names no folder at all (not the drive's root), so it falls back like a missing one.
      std::string appData;
      if ((customDir.empty() || !system->DirectoryExists(userFolder, true)) && system->GetAppDataDirectory(appData)) {
        userFolder = appData + "CnWizards\\";
      }
    }
  }

  AddXmlShortCuts(userFolder + "CodeWrap.xml", dataFolder + "CodeWrap.xml", "Caption", "ShortCut",
                  "Surround With:", "Surround With");
  AddXmlShortCuts(userFolder + "GroupReplace.xml", dataFolder + "GroupReplace.xml", "Caption", "ShortCut",
                  "Group Replace:", "Group Replace");
  AddXmlShortCuts(userFolder + "WebSearch.xml", dataFolder + "WebSearch_ENU.xml", "Caption", "ShortCut",
                  "Web Search:", "Web Search");
}

void TCnWizards::AddXmlShortCuts(const std::string& AUserFileName, const std::string& ADataFileName,
                                 const std::string& ACaptionNodeName, const std::string& AShortCutNodeName,
                                 const std::string& ADetailPrefix, const std::string& AMenuName) {
  const auto system = SystemRepository();
  // The user's file replaces the shipped one; the two are never merged.
  std::string fileName;
  if (system->FileExists(AUserFileName, true)) {
    fileName = AUserFileName;
  } else if (system->FileExists(ADataFileName, true)) {
    fileName = ADataFileName;
  } else {
    return;
  }

  const auto xmlFile = XmlFileRepository();
  xmlFile->OpenFile(fileName);
  try {
    xmlFile->Active(true);
  } catch (const repository::EXmlError&) {
    // A file that cannot be read or parsed adds nothing; the other files are still read. Running out of
    // memory, or a file no add-on writes (a FIFO, one beyond the size limit), is an error of the run.
    return;
  }
  platform::ScopeExit deactivate([&] { xmlFile->Active(false); });
  platform::NamingFileOnOutOfMemory(fileName, [&] {
    const auto documentNode = xmlFile->GetRootNode();
    if (!documentNode) return;
    // The collection is the root element: the first child of the document node that has children of its own,
    // so that an XML declaration or a comment before it (which have none) does not hide the entries.
    repository::INodeXmlPtr collection;
    for (int index = 0; index < documentNode->ChildNodesCount() && !collection; ++index) {
      const auto child = documentNode->ChildNode(index);
      if (child && child->ChildNodesCount() > 0) collection = child;
    }
    if (!collection) return;

    const int count = collection->ChildNodesCount();
    for (int index = 0; index < count; ++index) {
      const auto entry = collection->ChildNode(index);
      if (!entry) continue;
      const auto captionNode = entry->GetNode(ACaptionNodeName);
      const auto shortCutNode = entry->GetNode(AShortCutNodeName);
      if (!captionNode || !shortCutNode) continue;
      const std::string caption = captionNode->NodeValue();
      const std::string keyText = shortCutNode->NodeValue();
      // A stored number (what CnWizards writes) or a key text such as Ctrl+Shift+W.
      const auto number = text::TryStrToInt(keyText);
      const TShortCut key = number ? static_cast<TShortCut>(static_cast<std::uint32_t>(*number) & 0xFFFF)
                                   : system->TextToShortCut(keyText);
      NewShortCutItemBuilder(shared_from_this())
          ->WithDetail(ADetailPrefix + caption)
          ->WithDescription(kXmlMenuPath + AMenuName + " -> " + caption)
          ->WithShortCut(key)
          ->Build();
    }
  });
}

void RegisterCnWizardsElement(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TCnWizards>());
}

}  // namespace quarn::shortcut::element
