/*
 * Checks which unreadable elements InstalledButUnusable reports, given each element's state and
 * the reason it could not be read. A product that is simply absent must stay out of the result,
 * and the names kept are compared in input order.
 */
#include "view/ElementStates.h"

#include <gtest/gtest.h>

namespace quarn::shortcut::view {
namespace {

std::vector<std::string> Names(const std::vector<ElementState>& states) {
  std::vector<std::string> names;
  for (const ElementState& state : states) names.push_back(state.name);
  return names;
}

TEST(ElementStatesTest, OnlyWhatIsInstalledButCannotBeReadIsNamed) {
  // Only a missing DLL and a DLL without version resource count as installed but unreadable.
  // Missing registry keys and an inactive keymap do not, and the unaccepted MMX v10.0 is dropped
  // because MMX v11.1 is read.
  const std::vector<ElementState> states = {
      {"TGExperts137Element", "Gexperts 1.3", false, "DLL not found at C:\\GExperts\\GExpertsRS103.dll"},
      {"TCnWizards", "CnWizards", false, "the IDE's key Software\\Embarcadero\\BDS\\20.0\\Experts\\ is missing"},
      {"TCastalia2014Element", "Castalia v2014", false, "Castalia's key \\Software\\TwoDesk\\Castalia is missing"},
      {"TDelphiEditorBriefElement", "Delphi Editor : Brief", false, "the active editor keymap is Borland.Default"},
      // The IDE's user settings lack the editor options: no keymap is active, none is installed and unread.
      {"TDelphiEditorDefaultElement", "Delphi Editor : Default", false,
       "the IDE's editor options key HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\20.0\\Editor\\Options does not "
       "exist"},
      {"TMMX10Element", "MMX v10.0", false, "version 11.1.0.1130 of C:\\MMX\\MMX_D26.dll is not accepted"},
      {"TMMX111Element", "MMX v11.1", true, ""},  // another version of the product is read
      {"TDDevExtensions2Element", "DDevExtensions v2", false, "no version resource in C:\\DDev\\DDevExtensions26.dll"},
  };
  EXPECT_EQ(Names(InstalledButUnusable(states)), (std::vector<std::string>{"Gexperts 1.3", "DDevExtensions v2"}));
}

}  // namespace
}  // namespace quarn::shortcut::view
