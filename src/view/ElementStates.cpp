#include "view/ElementStates.h"

#include <exception>
#include <string_view>

namespace quarn::shortcut::view {
namespace {

// The reasons that say nothing of the element is there: its registration or its product's key is missing,
// it is a keymap other than the active one, or the IDE has no editor options at all (then no keymap is the
// active one).
bool SaysNothingIsInstalled(std::string_view reason) {
  constexpr std::string_view kAbsent[] = {"not present in this IDE",
                                          "the active editor keymap is",
                                          "no editor keymap is set",
                                          "the IDE gives no base registry key",
                                          "the IDE's key ",
                                          "Castalia's key ",
                                          "the IDE's editor options key "};
  for (std::string_view absent : kAbsent) {
    if (reason.starts_with(absent)) return true;
  }
  // An expert without its entry under the IDE's experts key is not installed.
  return reason.starts_with("no \"") && reason.find("\" entry under ") != std::string_view::npos;
}

// "MMX" of "MMX v11.1": the product whose versions are told apart by separate elements.
std::string_view Product(std::string_view name) {
  const std::size_t version = name.rfind(" v");
  return version == std::string_view::npos ? name : name.substr(0, version);
}

// Where the element said nothing of why, the kind is taken to be absent.
void GiveReason(ElementState& state) {
  if (!state.usable && state.reason.empty()) state.reason = "not present in this IDE";
}

}  // namespace

std::vector<ElementState> ElementStatesOfScan(std::vector<core::ElementState> scanned) {
  for (ElementState& state : scanned) GiveReason(state);
  return scanned;
}

std::vector<ElementState> ElementStates(const core::IShortCutRepository& registry,
                                        const factory::IRepositoryFactoryPtr& factory) {
  std::vector<ElementState> states;
  for (const auto& elementClass : registry.Classes()) {
    const auto element = elementClass.Create(factory);
    ElementState state{elementClass.ClassName, element->GetName()};
    try {
      state.usable = element->IsUseable();
      if (!state.usable) state.reason = element->UnusableReason();
    } catch (const std::exception& e) {
      state.usable = false;
      state.reason = std::string("its settings cannot be read: ") + e.what();
    }
    GiveReason(state);
    states.push_back(std::move(state));
  }
  return states;
}

std::vector<ElementState> InstalledButUnusable(const std::vector<ElementState>& states) {
  std::vector<ElementState> result;
  for (const ElementState& state : states) {
    if (state.usable || SaysNothingIsInstalled(state.reason)) continue;
    bool otherVersionUsable = false;
    for (const ElementState& other : states) {
      otherVersionUsable = otherVersionUsable || (other.usable && Product(other.name) == Product(state.name));
    }
    if (!otherVersionUsable) result.push_back(state);
  }
  return result;
}

}  // namespace quarn::shortcut::view
