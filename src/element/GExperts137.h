#pragma once
// GExperts 1.x, a DLL expert: its menu and editor experts keep their keys and switches in the registry below
// the IDE's base key, and its code macro templates live in an XML file in the folder the registry names.
#include <span>
#include <string>
#include <string_view>

#include "core/ShortCutRepository.h"
#include "element/ExpertBase.h"

namespace quarn::shortcut::element {

class TGExperts137Element : public TDLLExpertBaseElement {
public:
  static constexpr std::string_view kClassName = "TGExperts137Element";  // the name it registers under
  using TDLLExpertBaseElement::TDLLExpertBaseElement;

  std::string GetName() const override;
  std::string GetDescription() const override;
  bool IsUseable() override;
  // Major version 1 only: the settings layout read here is that of the 1.x series.
  bool IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) override;

protected:
  void PopulateShortCuts() override;

private:
  // The editor experts, then the macro templates; G is the GExperts key with its closing "\".
  void CheckEditorExperts(const std::string& G, const std::string& APrefix);
  void ReadMacroTemplates(const std::string& G);
};

// One menu expert: caption, value name under "ExpertShortcuts" and "EnabledExperts", default key in the
// keymap notation ("" for none) and whether it is enabled when GExperts has stored nothing.
struct TGExpertsMenuRow {
  std::string_view Details;
  std::string_view ValueName;
  std::string_view DefaultKey;
  bool DefaultActive;
};

// One editor expert: caption, its key below the GExperts key, default key in the keymap notation.
struct TGExpertsEditorRow {
  std::string_view Details;
  std::string_view Key;
  std::string_view DefaultKey;
};

// The menu experts and the editor experts, in the order they are reported.
std::span<const TGExpertsMenuRow> GExperts137MenuTable();
std::span<const TGExpertsEditorRow> GExperts137EditorTable();
// The editor experts and macro templates are reported right after this many menu experts ("Editor Experts").
inline constexpr std::size_t kGExpertsEditorExpertsAfter = 17;

// The settings read by the element, as registry decoders: a shortcut stored as an integer (its low 16 bits),
// and a switch stored as the text of an integer (on when its lowest byte is not zero; non-numbers are off).
platform::TShortCut GExpertsShortCutDecoder(const repository::IRegistryRepositoryPtr& ARegistry,
                                            const std::string& AValueName);
bool GExpertsEnabledDecoder(const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AValueName);

// Package start-up: adds the element kind to the element registry.
void RegisterGExperts137Element(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
