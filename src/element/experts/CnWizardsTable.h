#pragma once
// The fixed tables of the CnWizards element: the wizard commands whose key and state CnWizards keeps in its
// registry branch, grouped by parent wizard and menu path, and the keys of its editor context menu.
#include <span>
#include <string_view>

namespace quarn::shortcut::element::experts {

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

// The 148 registry commands in 22 groups, in the order they are reported.
std::span<const TCnWizardsGroup> CnWizardsRegistryGroups();
// The 10 editor-menu commands.
std::span<const TCnWizardsEditorMenuRow> CnWizardsEditorMenuRows();

}  // namespace quarn::shortcut::element::experts
