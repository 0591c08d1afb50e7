#pragma once
// ModelMaker Code Explorer (MMX), a DLL expert: one registry value per action holds its key, and one switch
// turns all of them on or off. This element knows the layout of version 10.0; its descendants in MMX11.h
// declare the versions 11.0 and 11.1.
#include <span>
#include <string>
#include <string_view>

#include "core/ShortCutRepository.h"
#include "element/ExpertBase.h"

namespace quarn::shortcut::element {

class TMMX10Element : public TDLLExpertBaseElement {
public:
  static constexpr std::string_view kClassName = "TMMX10Element";  // the name it registers under
  using TDLLExpertBaseElement::TDLLExpertBaseElement;

  // "MMX v<high>.<low>".
  std::string GetName() const override;
  std::string GetDescription() const override;
  bool IsUseable() override;
  // Exactly the element's own major and minor version: each version has its own element.
  bool IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) override;

  virtual int GetMmxHighVersion() const { return 10; }
  virtual int GetMmxLowVersion() const { return 0; }

  // The key bindings key of this version in an IDE of that BDS version; the minor version is not part of it.
  std::string KeyBindingsPath(int ABDSVersion) const;

protected:
  void PopulateShortCuts() override;
  // One item per action of the table, read from the key bindings key at APath.
  virtual void GetShortCuts(const std::string& APath);
  // One action: its key read from the value AValueName at APath, while "Enabled" there is not 0.
  void AddAction(const std::string& APath, std::string_view ADetails, std::string_view AValueName,
                 std::string_view ADescription);
};

// The action's value text: one character, the decimal shortcut, ";", anything. 0 when there is no ";" or the
// number part is not an integer.
platform::TShortCut MMXShortCutDecoder(const repository::IRegistryRepositoryPtr& ARegistry,
                                       const std::string& AValueName);
// "Enabled" is an integer, on when not 0.
bool MMXEnabledDecoder(const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AValueName);
// The number part of an action's value text, as MMXShortCutDecoder reads it.
platform::TShortCut MMXShortCutFromText(std::string_view AText);

// One MMX action: caption (the item's details), value name, menu path (the item's description).
struct TMMXActionRow {
  std::string_view Details;
  std::string_view ValueName;
  std::string_view Description;
};

// The actions of versions 10.0 and 11.0, in the order they are reported.
std::span<const TMMXActionRow> MMXTable();

// Package start-up: adds the element kind to the element registry.
void RegisterMMX10Element(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
