#pragma once
// DDevExtensions 2, a DLL expert: the component selector's hot key lives in the registry, the other hot keys
// and feature switches in one XML settings file in the user's application-data folder.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/ShortCutRepository.h"
#include "element/ExpertBase.h"

namespace quarn::shortcut::element {

class TDDevExtensions2Element : public TDLLExpertBaseElement {
public:
  static constexpr std::string_view kClassName = "TDDevExtensions2Element";  // the name it registers under
  using TDLLExpertBaseElement::TDLLExpertBaseElement;

  std::string GetName() const override;
  std::string GetDescription() const override;
  bool IsUseable() override;
  // Major version 2 only: the settings layout read here is that of version 2.
  bool IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) override;

protected:
  void PopulateShortCuts() override;
};

// A node path of the settings file: the document element and two names below it (empty: no node).
using TDDevNodePath = std::array<std::string_view, 3>;

// One command read from the settings file: its default key in the keymap notation ("" for none), the node
// holding its key (empty when the key is fixed) and the node holding its switch with the switch's default
// (empty path when the command cannot be switched off).
struct TDDevExtensionsRow {
  std::string_view Details;
  std::string_view DefaultKey;
  TDDevNodePath KeyNode;
  TDDevNodePath SwitchNode;
  bool SwitchDefault;
};

// The nine commands after the component selector, in the order they are reported.
std::span<const TDDevExtensionsRow> DDevExtensions2Table();

// The settings file's name inside the application-data folder, for a package version: DDevExtensions writes
// AppData\DDevExtensions\DDevExtensions<version>.xml.
std::string DDevExtensionsSettingsFile(const std::string& AAppDataDirectory, int APackageVersion);

// Package start-up: adds the element kind to the element registry.
void RegisterDDevExtensions2Element(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
