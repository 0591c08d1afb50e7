#pragma once
// The SmartInspect IDE plug-in, a DLL expert with six fixed keys; only version 3.3.7.x is known.
#include <span>
#include <string>
#include <string_view>

#include "core/ShortCutRepository.h"
#include "element/ExpertBase.h"
#include "element/experts/FixedExpertRow.h"

namespace quarn::shortcut::element {

class TSmartInspectElement : public TDLLExpertBaseElement {
public:
  static constexpr std::string_view kClassName = "TSmartInspectElement";  // the name it registers under
  using TDLLExpertBaseElement::TDLLExpertBaseElement;

  std::string GetName() const override;
  std::string GetDescription() const override;
  bool IsUseable() override;
  // 3.3.7.x: the fourth number is free.
  bool IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) override;

protected:
  void PopulateShortCuts() override;
};

// The commands, in the order they are reported.
std::span<const experts::TFixedExpertRow> SmartInspectTable();

// Package start-up: adds the element kind to the element registry.
void RegisterSmartInspectElement(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
