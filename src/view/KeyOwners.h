#pragma once
// Who holds one combination, from every source at once: the items that hold it, whether another program holds it
// as a system-wide hot key, and the clashes it is part of. `vindra lookup`, the Search Registered Shortcuts view
// and the Known Shortcuts details pane give this one answer.
#include <functional>
#include <string>
#include <vector>

#include "view/ClashAnalysis.h"

namespace quarn::shortcut::view {

class KeyOwners {
public:
  // With `secondary` 0 the answer is for a key alone: every item whose primary is `primary`, one-key items and the
  // two-key items it starts. With a second key, the items of exactly that two-key command.
  KeyOwners(const ClashAnalysis& analysis, TShortCut primary, TShortCut secondary);

  TShortCut Primary() const { return primary_; }
  TShortCut Secondary() const { return secondary_; }
  // In source order, then item order; the OS hot keys' items among them.
  const std::vector<ClashOwner>& Holders() const { return holders_; }
  // Whether another program holds the (first) key system-wide, so that the IDE never receives it.
  bool HeldBySystem() const { return heldBySystem_; }
  // The clashes any holder is part of, each once, in the analysis' order.
  const std::vector<const Clash*>& Clashes() const { return clashes_; }

private:
  TShortCut primary_;
  TShortCut secondary_;
  std::vector<ClashOwner> holders_;
  bool heldBySystem_ = false;
  std::vector<const Clash*> clashes_;
};

// "Delphi Menu, File -> Save All": the element's name and what the item does; a menu item is named by its menu path.
std::string OwnerLabel(const ClashAnalysis& analysis, const ClashOwner& owner);

// "same", "prefix", "the IDE's own", "system-wide hot key": how a clash is named to the user.
std::string ClashKindLabel(ClashKind kind);

// The lines the details pane shows under a selected item's description: "Also bound by: Delphi Menu, File -> Save
// All (same)" per other owner of each clash the item is part of, and "Shadowed: another program holds it as a
// system-wide hot key" when one does. Empty when the item clashes with nothing.
std::vector<std::string> OtherOwnerLines(const ClashAnalysis& analysis, const ClashOwner& item);

// Per source and item, whether the item is an active owner of a clash the user should see: any kind but the IDE's
// own. One pass over the clashes; the tree's marks and `vindra list`'s count.
std::vector<std::vector<bool>> ClashMarks(const ClashAnalysis& analysis);

// The answer as plain lines, for a view that shows text: who holds it, the system-wide hot key, the clashes.
std::vector<std::string> KeyOwnersLines(const ClashAnalysis& analysis, const KeyOwners& owners,
                                        const std::function<std::string(TShortCut)>& shortCutToText);

}  // namespace quarn::shortcut::view
