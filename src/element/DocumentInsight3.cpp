#include "element/DocumentInsight3.h"

#include "builder/ShortCutItemBuilder.h"
#include "element/keymaps/KeyNotation.h"

namespace quarn::shortcut::element {

std::string TDocumentInsight3Element::GetName() const { return "Document Insight 3"; }

std::string TDocumentInsight3Element::GetDescription() const {
  return "Documentation Insight integrates into RAD Studio IDE to enable you naturally browse and document source "
         "code. It also helps you to produce professional API documentation files and deliver to your customers."
         "\r\n\r\nhttp://www.devjetsoftware.com/products/documentation-insight/";
}

bool TDocumentInsight3Element::IsUseable() { return CheckForExpertDLL("Documentation Insight"); }

bool TDocumentInsight3Element::IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) {
  return (AVSFixedFileInfo.dwFileVersionMS >> 16) == 3 && (AVSFixedFileInfo.dwFileVersionMS & 0xFFFF) == 1;
}

std::string DocumentInsightSettingsStore(const std::string& AAppDataDirectory) {
  return AAppDataDirectory + "DevJet\\DocInsight\\3.0\\Settings.ini:HotKeys#";
}

void TDocumentInsight3Element::PopulateShortCuts() {
  std::string appData;
  if (!SystemRepository()->GetAppDataDirectory(appData) || appData.empty()) return;
  const std::string store = DocumentInsightSettingsStore(appData);

  // A text the parser does not know decodes to 0 and drops the row: the expert would not bind it either.
  const builder::TIniDecoder<platform::TShortCut> decoder =
      [this](const repository::IIniFileRepositoryPtr& AIniFile, const std::string& ASection, const std::string& AKey) {
        return SystemRepository()->TextToShortCut(AIniFile->ReadString(ASection, AKey, ""));
      };

  for (const TDocumentInsightRow& row : DocumentInsight3Table()) {
    const std::string details(row.Details);
    builder::NewShortCutItemBuilder(shared_from_this())
        ->WithDetail(details)
        ->WithDescription("Documentation -> " + details)
        ->WithShortCut(keymaps::NotationShortCut(*SystemRepository(), row.DefaultKey))
        ->IsShortCutINIFile()
        ->WithShortCutIniFileName(store)
        ->WithShortCutSection("HotKeys")
        ->WithShortCutIniKey(std::string(row.IniKey))
        ->WithShortCutIniDecoder(decoder)
        ->Build();
  }
}

void RegisterDocumentInsight3Element(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TDocumentInsight3Element>());
}

}  // namespace quarn::shortcut::element
