// The owner text of an IDE key binding, for test executables linked without the IDE services repository
// (which defines it). Weak, so that the repository's own definition wins wherever both are linked.
#include "repository/IToolsApi.h"

namespace quarn::shortcut::repository {

__attribute__((weak)) std::string TModuleDetail::GetDisplayText() const {
  if (FileVersionInformation) {
    std::string text = FileVersionInformation->GetFieldString(other::TVersionInformation::FileDescription);
    if (text.empty()) text = FileVersionInformation->GetFieldString(other::TVersionInformation::ProductName);
    if (!text.empty()) return text;
  }
  return Module;
}

}  // namespace quarn::shortcut::repository
