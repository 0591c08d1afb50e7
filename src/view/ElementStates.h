#pragma once
// Whether each registered element kind is usable in this environment, and why not: what `vindra elements`
// lists, and what `vindra list` names when an add-on that is installed yields nothing.
#include <string>
#include <vector>

#include "core/ShortCutRepository.h"
#include "factory/IRepository.h"

namespace quarn::shortcut::view {

// As ElementStates gives them, an unusable kind always has a reason.
using core::ElementState;

// Every registered kind in registration order, each tested once; a test that raises makes the kind unusable
// with the error as its reason.
std::vector<ElementState> ElementStates(const core::IShortCutRepository& registry,
                                        const factory::IRepositoryFactoryPtr& factory);
// The same from the states a scan recorded as it tested each kind (KnownShortcutsModel::ScannedStates): no kind
// is made and tested again. A scan that ended raising recorded none.
std::vector<ElementState> ElementStatesOfScan(std::vector<core::ElementState> scanned);

// The unusable kinds of which something is installed (an expert entry, its DLL, its settings) that cannot be
// used, leaving out the other versions of a product one of whose versions is usable, and the keymaps that are
// merely not the active one.
std::vector<ElementState> InstalledButUnusable(const std::vector<ElementState>& states);

}  // namespace quarn::shortcut::view
