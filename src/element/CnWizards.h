#pragma once
// The CnWizards add-on expert: its wizard commands (key and on/off state in its registry branch), the fixed
// keys of its editor context menu, and the user's own entries in its code-wrap, group-replace and web-search
// XML files.
#include <span>
#include <string>
#include <string_view>

#include "core/ShortCutRepository.h"
#include "element/ExpertBase.h"
#include "platform/WinTypes.h"

namespace quarn::shortcut::element {

class TCnWizards : public TDLLExpertBaseElement {
public:
  static constexpr std::string_view kClassName = "TCnWizards";  // the name it registers under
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
};

// One wizard command. The value name names it under both the "ShortCuts" and the "Active" key; an empty
// summary means the caption; the default key is in the notation of keymaps/KeyNotation.h, empty for none.
struct TCnWizardsRow {
  std::string_view ValueName;
  std::string_view Caption;
  std::string_view Summary;
  std::string_view DefaultKey;
};

// The commands of one parent wizard under one menu path; an empty parent wizard means the commands are
// switched on and off only by their own flag.
struct TCnWizardsGroup {
  std::string_view ParentWizard;
  std::string_view MenuPath;
  std::span<const TCnWizardsRow> Rows;
};

// One command of the editor context menu, always listed with its fixed key; an empty summary means none.
struct TCnWizardsEditorMenuRow {
  std::string_view Caption;
  std::string_view Summary;
  std::string_view MenuPath;
  std::string_view Key;
};

// The registry commands by group, in the order they are reported.
std::span<const TCnWizardsGroup> CnWizardsRegistryTable();
// The editor-menu commands.
std::span<const TCnWizardsEditorMenuRow> CnWizardsEditorMenuTable();

// Package start-up: adds the element kind to the element registry.
void RegisterCnWizardsElement(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
