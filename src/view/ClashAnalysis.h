#pragma once
// Which combinations two or more known shortcuts fight over, and who holds what: one hash-based pass over the
// items of every element, shared by the command line and the window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/IShortCutList.h"

namespace quarn::shortcut::view {

using core::IShortCutItemPtr;
using platform::TShortCut;

// In the order they are reported: what the user cannot type at all comes first.
enum class ClashKind : std::uint8_t {
  Os,  // another program's system-wide hot key equals the primary of an IDE item: the IDE never sees the key
  Prefix,  // a one-key item equals the first key of another element's two-key item, which so can never be typed
  Same,  // two or more items with equal primary and secondary
  Ide,  // a Same clash of one main menu item and one active keymap command: one IDE command, two sources
};

inline constexpr ClashKind kClashKinds[] = {ClashKind::Os, ClashKind::Prefix, ClashKind::Same, ClashKind::Ide};

// "os", "prefix", "same", "ide".
std::string_view ClashKindName(ClashKind kind);
std::optional<ClashKind> ClashKindFromName(std::string_view name);

// What a source is to the analysis; only the OS hot keys, the main menu and the editor keymap are told apart.
enum class SourceRole : std::uint8_t { AddOn, OsHotKeys, MainMenu, EditorKeymap };

// The role of an element from its name, which the IDE side fixes ("OS Registered Hot Keys", "Delphi Menu",
// "Delphi Editor : Default"). Only the active keymap is ever an element, so every keymap name is the active one.
SourceRole SourceRoleOfName(std::string_view elementName);

struct ClashItem {
  IShortCutItemPtr item;
  // False only when the element knows the item is switched off; such an item never makes a clash but is named
  // among the owners of a clash the active items make.
  bool active = true;
};

struct ClashSource {
  std::string name;
  SourceRole role = SourceRole::AddOn;
  std::vector<ClashItem> items;
};

// The sources of populated elements in their order, every item active: the elements leave out switched-off
// commands before they become items.
std::vector<ClashSource> ClashSourcesOf(const std::vector<core::IShortCutListPtr>& elements);

// One item of one source.
struct ClashOwner {
  int source = 0;
  int item = 0;
  bool operator==(const ClashOwner&) const = default;
};

struct Clash {
  ClashKind kind = ClashKind::Same;
  TShortCut primary = 0;
  TShortCut secondary = 0;  // always 0 for Os and Prefix: the clash is on the first stroke
  std::vector<ClashOwner> owners;  // in source order, then item order
};

// The sort key of a combination: the key's place in the virtual-key table, then its modifiers' place in the
// table's modifier order (none, Shift, Ctrl, Ctrl+Shift, Alt, ...).
std::uint32_t CombinationOrder(TShortCut shortcut);

class ClashAnalysis {
public:
  explicit ClashAnalysis(std::vector<ClashSource> sources);

  const std::vector<ClashSource>& Sources() const { return sources_; }
  // Every clash of every kind, by kind, then primary, then secondary, in combination order.
  const std::vector<Clash>& Clashes() const { return clashes_; }

  const ClashSource& SourceOf(const ClashOwner& owner) const { return sources_[owner.source]; }
  const ClashItem& ItemOf(const ClashOwner& owner) const { return sources_[owner.source].items[owner.item]; }

  // The items whose primary and secondary are these, active or not, in source order.
  std::vector<ClashOwner> ItemsHolding(TShortCut primary, TShortCut secondary) const;
  // Whether any item, active or not, starts with `primary`, as a one-key or the first key of a two-key item.
  bool HoldsFirstKey(TShortCut primary) const;
  // The clashes one of whose owners holds exactly (primary, secondary), in Clashes() order: for a two-key
  // combination also the clashes on its first stroke.
  std::vector<const Clash*> ClashesInvolving(TShortCut primary, TShortCut secondary) const;

private:
  static std::uint32_t PairKey(TShortCut primary, TShortCut secondary) {
    return (static_cast<std::uint32_t>(primary) << 16) | secondary;
  }
  void Analyse();

  std::vector<ClashSource> sources_;
  // The items by (primary, secondary), then in source and item order: sorted flat lists, not a vector per key.
  struct Held {
    std::uint32_t pair;
    std::uint32_t order;  // the item's place among all items, in source and item order
    ClashOwner owner;
  };
  std::vector<Held> holders_;
  // Every item by its first key (one-key or two-key), with what the Os and Prefix checks ask of it at hand.
  struct Starting {
    TShortCut primary;
    std::uint32_t order;
    ClashOwner owner;
    bool oneKey, active, os;
  };
  std::vector<Starting> firstKeys_;
  // The clashes by combination: (pair key, index in clashes_), sorted.
  std::vector<std::pair<std::uint32_t, std::size_t>> clashesByPair_;
  std::vector<Clash> clashes_;
};

}  // namespace quarn::shortcut::view
