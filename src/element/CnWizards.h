#pragma once
// The CnWizards add-on expert: its wizard commands (key and on/off state in its registry branch), the fixed
// keys of its editor context menu, and the user's own entries in its code-wrap, group-replace and web-search
// XML files.
#include <string>
#include <string_view>

#include "core/ShortCutRepository.h"
#include "element/ExpertBase.h"
#include "platform/WinTypes.h"

namespace quarn::shortcut::element {

class TCnWizards : public TDLLExpertBaseElement {
public:
  using TDLLExpertBaseElement::TDLLExpertBaseElement;

  std::string GetName() const override;
  std::string GetDescription() const override;
  // The DLL registered under "CnWizards_D" + IDE name, or else under "CnWizards_D" + package version.
  bool IsUseable() override;
  // Every CnWizards version keeps its settings in the same places.
  bool IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) override;

protected:
  void PopulateShortCuts() override;

private:
  void AddEditorMenuShortCuts();
  void AddXmlFileShortCuts();
  void AddXmlShortCuts(const std::string& AUserFileName, const std::string& ADataFileName,
                       const std::string& ACaptionNodeName, const std::string& AShortCutNodeName,
                       const std::string& ADetailPrefix, const std::string& AMenuName);
  platform::TShortCut KeyValue(std::string_view ANotation);
};

// Package start-up: adds the element kind to the element registry.
void RegisterCnWizardsElement(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
