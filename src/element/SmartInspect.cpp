/*
 * Reports the fixed keys of the SmartInspect plug-in, one item for each table row, in table order.
 * IsUseable looks for the expert's DLL and IsVersionAllowed narrows the match to one release line,
 * because the keys are constants and are not read from the installation.
 */
#include "element/SmartInspect.h"

#include "builder/ShortCutItemBuilder.h"
#include "element/keymaps/KeyNotation.h"

namespace quarn::shortcut::element {

std::string TSmartInspectElement::GetName() const { return "Smart Inspect IDE Plug-in"; }

std::string TSmartInspectElement::GetDescription() const {
  return "SmartInspect is an advanced .NET logging, Java logging and Delphi logging tool for debugging and "
         "monitoring software applications.\r\n\r\n"
         "It helps you identify bugs, find solutions to user-reported issues and gives you a precise picture of how "
         "your software performs in different environments.\r\n\r\n"
         "Whether you need logging in the development phase, on production systems or at customer sites, "
         "SmartInspect is the perfect choice.\r\n\r\n"
         "http://www.gurock.com/smartinspect/";
}

// The expert's entry is named without the space that the element's name has.
bool TSmartInspectElement::IsUseable() { return CheckForExpertDLL("SmartInspect"); }

bool TSmartInspectElement::IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) {
  return (AVSFixedFileInfo.dwFileVersionMS >> 16) == 3 && (AVSFixedFileInfo.dwFileVersionMS & 0xFFFF) == 3 &&
         (AVSFixedFileInfo.dwFileVersionLS >> 16) == 7;
}

void TSmartInspectElement::PopulateShortCuts() {
  for (const experts::TFixedExpertRow& row : SmartInspectTable()) {
    // The key text of the row is turned into a shortcut here, through the system repository.
    builder::NewShortCutItemBuilder(shared_from_this())
        ->WithDetail(std::string(row.Details))
        ->WithDescription(std::string(row.Description))
        ->WithShortCut(keymaps::NotationShortCut(*SystemRepository(), row.Key))
        ->Build();
  }
}

void RegisterSmartInspectElement(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TSmartInspectElement>());
}

}  // namespace quarn::shortcut::element
