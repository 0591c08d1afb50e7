#include "view/ClashAnalysis.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/keys/VirtualKeys.h"

namespace quarn::shortcut::view {
namespace {

constexpr std::string_view kKindNames[] = {"os", "prefix", "same", "ide"};

bool IsOs(const ClashSource& source) { return source.role == SourceRole::OsHotKeys; }

// The distinct sources among owners, in first-seen order; a handful at most.
void AddSource(std::vector<int>& sources, int source) {
  if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

// Whether `sources` holds one other than `source`.
bool HasOther(const std::vector<int>& sources, int source) {
  return std::any_of(sources.begin(), sources.end(), [source](int s) { return s != source; });
}

}  // namespace

std::string_view ClashKindName(ClashKind kind) { return kKindNames[static_cast<int>(kind)]; }

std::optional<ClashKind> ClashKindFromName(std::string_view name) {
  for (ClashKind kind : kClashKinds) {
    if (ClashKindName(kind) == name) return kind;
  }
  return std::nullopt;
}

SourceRole SourceRoleOfName(std::string_view elementName) {
  if (elementName == "OS Registered Hot Keys") return SourceRole::OsHotKeys;
  if (elementName == "Delphi Menu") return SourceRole::MainMenu;
  if (elementName.starts_with("Delphi Editor : ")) return SourceRole::EditorKeymap;
  return SourceRole::AddOn;
}

std::vector<ClashSource> ClashSourcesOf(const std::vector<core::IShortCutListPtr>& elements) {
  std::vector<ClashSource> sources;
  sources.reserve(elements.size());
  for (const auto& element : elements) {
    ClashSource source{element->GetName(), SourceRoleOfName(element->GetName()), {}};
    source.items.reserve(static_cast<std::size_t>(element->Count()));
    for (int i = 0; i < element->Count(); ++i) source.items.push_back({element->GetShortCut(i), true});
    sources.push_back(std::move(source));
  }
  return sources;
}

std::uint32_t CombinationOrder(TShortCut shortcut) {
  // The shortcut's modifier bits (Shift 0x2000, Ctrl 0x4000, Alt 0x8000) in the hot-key encoding (Alt 1,
  // Ctrl 2, Shift 4), then their place in the table's checking order.
  const std::uint32_t hotKey =
      ((shortcut & 0x8000) ? 1u : 0u) | ((shortcut & 0x4000) ? 2u : 0u) | ((shortcut & 0x2000) ? 4u : 0u);
  static constexpr auto kRank = [] {
    std::array<std::uint32_t, 8> rank{};
    const auto& order = platform::keys::TModifterCheckingOrder;
    for (std::uint32_t place = 0; place < order.size(); ++place) rank[order[place]] = place;
    return rank;
  }();
  const std::uint32_t rank = kRank[hotKey];
  // The table lists the keys by ascending code, so a key's code is its place.
  return (static_cast<std::uint32_t>(shortcut & 0xFF) << 3) | rank;
}

ClashAnalysis::ClashAnalysis(std::vector<ClashSource> sources) : sources_(std::move(sources)) { Analyse(); }

void ClashAnalysis::Analyse() {
  std::size_t total = 0;
  for (const auto& source : sources_) total += source.items.size();
  holders_.reserve(total);
  firstKeys_.reserve(total);
  std::uint32_t order = 0;
  for (int s = 0; s < static_cast<int>(sources_.size()); ++s) {
    const auto& items = sources_[s].items;
    const bool os = IsOs(sources_[s]);
    for (int i = 0; i < static_cast<int>(items.size()); ++i, ++order) {
      const TShortCut primary = items[i].item->Primary(), secondary = items[i].item->Secondary();
      holders_.push_back({PairKey(primary, secondary), order, {s, i}});
      firstKeys_.push_back({primary, order, {s, i}, secondary == 0, items[i].active, os});
    }
  }
  // By key, then in source and item order.
  std::sort(holders_.begin(), holders_.end(),
            [](const Held& a, const Held& b) { return a.pair != b.pair ? a.pair < b.pair : a.order < b.order; });
  std::sort(firstKeys_.begin(), firstKeys_.end(), [](const Starting& a, const Starting& b) {
    return a.primary != b.primary ? a.primary < b.primary : a.order < b.order;
  });

  const auto active = [this](const ClashOwner& o) { return ItemOf(o).active; };
  const auto os = [this](const ClashOwner& o) { return IsOs(SourceOf(o)); };

  // Same and the IDE's own: equal pairs among the IDE-side items. An OS hot key equal to one is reported as
  // Os below.
  for (auto first = holders_.begin(); first != holders_.end();) {
    const std::uint32_t key = first->pair;
    const auto last = std::find_if(first, holders_.end(), [key](const Held& h) { return h.pair != key; });
    const std::span<const Held> holders(first, last);
    first = last;
    if (holders.size() < 2) continue;
    int activeCount = 0, menu = 0, keymap = 0;
    for (const Held& held : holders) {
      if (os(held.owner) || !active(held.owner)) continue;
      ++activeCount;
      const SourceRole role = SourceOf(held.owner).role;
      menu += role == SourceRole::MainMenu;
      keymap += role == SourceRole::EditorKeymap;
    }
    if (activeCount < 2) continue;
    // Only a clash gets its list of owners: most combinations held twice are held once actively.
    std::vector<ClashOwner> owners;
    owners.reserve(holders.size());
    for (const Held& held : holders) {
      if (!os(held.owner)) owners.push_back(held.owner);
    }
    // One menu item and one keymap command are one IDE command shown twice; two menu items, or two keymap
    // commands, on one key fight each other.
    const bool ideOwn = activeCount == 2 && menu == 1 && keymap == 1;
    clashes_.push_back({ideOwn ? ClashKind::Ide : ClashKind::Same, static_cast<TShortCut>(key >> 16),
                        static_cast<TShortCut>(key & 0xFFFF), std::move(owners)});
  }

  // Os and Prefix: per first key, its one-key holders against every holder that starts with it. The owners are
  // taken from the first key's items in their order, so they need no sorting.
  std::vector<int> oneKeySources, twoKeySources;  // of a first key's active non-OS holders; reused for each key
  for (auto first = firstKeys_.begin(); first != firstKeys_.end();) {
    const TShortCut primary = first->primary;
    const auto last =
        std::find_if(first, firstKeys_.end(), [primary](const Starting& s) { return s.primary != primary; });
    const std::span<const Starting> starting(first, last);
    first = last;
    bool osActive = false, ideActive = false;
    oneKeySources.clear();
    twoKeySources.clear();
    for (const Starting& held : starting) {
      if (!held.active) continue;
      if (held.os) {
        osActive = osActive || held.oneKey;
        continue;
      }
      ideActive = true;
      AddSource(held.oneKey ? oneKeySources : twoKeySources, held.owner.source);
    }

    if (osActive && ideActive) {
      std::vector<ClashOwner> owners;
      owners.reserve(starting.size());
      for (const Starting& held : starting) owners.push_back(held.owner);
      clashes_.push_back({ClashKind::Os, primary, 0, std::move(owners)});
    }

    // A keymap's own chords beside its own one-key binding of the first stroke are its business; only a pair
    // from two sources clashes. Owners are the items of such pairs, inactive ones included.
    const bool prefix = !oneKeySources.empty() && !twoKeySources.empty() &&
                        (oneKeySources.size() > 1 || HasOther(twoKeySources, oneKeySources.front()));
    if (prefix) {
      std::vector<ClashOwner> owners;
      for (const Starting& held : starting) {
        if (!held.os && HasOther(held.oneKey ? twoKeySources : oneKeySources, held.owner.source))
          owners.push_back(held.owner);
      }
      clashes_.push_back({ClashKind::Prefix, primary, 0, std::move(owners)});
    }
  }

  std::sort(clashes_.begin(), clashes_.end(), [](const Clash& a, const Clash& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.primary != b.primary) return CombinationOrder(a.primary) < CombinationOrder(b.primary);
    return CombinationOrder(a.secondary) < CombinationOrder(b.secondary);
  });
  clashesByPair_.reserve(clashes_.size());
  for (std::size_t c = 0; c < clashes_.size(); ++c)
    clashesByPair_.emplace_back(PairKey(clashes_[c].primary, clashes_[c].secondary), c);
  std::sort(clashesByPair_.begin(), clashesByPair_.end());
}

std::vector<ClashOwner> ClashAnalysis::ItemsHolding(TShortCut primary, TShortCut secondary) const {
  const std::uint32_t key = PairKey(primary, secondary);
  auto it = std::lower_bound(holders_.begin(), holders_.end(), key,
                             [](const Held& h, std::uint32_t k) { return h.pair < k; });
  std::vector<ClashOwner> owners;
  for (; it != holders_.end() && it->pair == key; ++it) owners.push_back(it->owner);
  return owners;
}

bool ClashAnalysis::HoldsFirstKey(TShortCut primary) const {
  const auto it = std::lower_bound(firstKeys_.begin(), firstKeys_.end(), primary,
                                   [](const Starting& s, TShortCut p) { return s.primary < p; });
  return it != firstKeys_.end() && it->primary == primary;
}

std::vector<const Clash*> ClashAnalysis::ClashesInvolving(TShortCut primary, TShortCut secondary) const {
  std::vector<std::size_t> candidates;
  for (const std::uint32_t key : {PairKey(primary, 0), PairKey(primary, secondary)}) {
    for (auto it = std::lower_bound(clashesByPair_.begin(), clashesByPair_.end(),
                                    std::pair<std::uint32_t, std::size_t>{key, 0});
         it != clashesByPair_.end() && it->first == key; ++it)
      candidates.push_back(it->second);
    if (secondary == 0) break;
  }
  std::sort(candidates.begin(), candidates.end());
  std::vector<const Clash*> result;
  for (const std::size_t c : candidates) {
    const Clash& clash = clashes_[c];
    const bool holds = std::any_of(clash.owners.begin(), clash.owners.end(), [&](const ClashOwner& o) {
      const auto& item = *ItemOf(o).item;
      return item.Primary() == primary && item.Secondary() == secondary;
    });
    if (holds) result.push_back(&clash);
  }
  return result;
}

}  // namespace quarn::shortcut::view
