#pragma once
// The two bases of the add-on expert elements: presence as a loaded package, or as a DLL listed under the
// IDE's "Experts" key in a version the element knows.
#include <string>

#include "core/ShortCutList.h"
#include "platform/WinTypes.h"

namespace quarn::shortcut::element {

class TPackageExpertBaseElement : public core::TShortCutList {
public:
  using core::TShortCutList::TShortCutList;

protected:
  // Whether the IDE has a package of that file name loaded (letter case ignored).
  bool IsPackageLoaded(const std::string& APackageName);
};

class TDLLExpertBaseElement : public core::TShortCutList {
public:
  using core::TShortCutList::TShortCutList;

  // The base accepts every version; elements that know only some override it.
  virtual bool IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo);

protected:
  // True when the Experts key names a DLL under AExpertName, the file exists, its version record can be read
  // and IsVersionAllowed accepts it. Records the failed test as the unusable reason otherwise.
  bool CheckForExpertDLL(const std::string& AExpertName);
};

// "a.b.c.d" of a fixed version record's file version.
std::string FileVersionText(const platform::tagVS_FIXEDFILEINFO& info);

}  // namespace quarn::shortcut::element
