/*
 * Finds who holds a key combination and puts the answer into words. The KeyOwners constructor does
 * all the searching: holders first, then the system-wide hot key, then the clashes of the holders;
 * KeyOwnersLines only formats what it found. Holders are indexes into the analysis and clashes are
 * pointers into it, so the analysis must outlive a KeyOwners and stay unchanged. OtherOwnerLines
 * and ClashMarks work from the analysis directly.
 */
#include "view/KeyOwners.h"

#include <algorithm>

namespace quarn::shortcut::view {

KeyOwners::KeyOwners(const ClashAnalysis& analysis, TShortCut primary, TShortCut secondary)
    : primary_(primary), secondary_(secondary) {
  const auto& sources = analysis.Sources();
  for (int s = 0; s < static_cast<int>(sources.size()); ++s) {
    const auto& items = sources[s].items;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      const auto& item = *items[i].item;
      // Asked for Ctrl+K alone, this keeps both Ctrl+K and Ctrl+K, Ctrl+B; asked for Ctrl+K,
      // Ctrl+B, it keeps only that command. Switched-off items are kept as well, and OwnerLabel
      // marks them.
      if (item.Primary() != primary || (secondary != 0 && item.Secondary() != secondary)) continue;
      holders_.push_back({s, i});
      if (sources[s].role == SourceRole::OsHotKeys) heldBySystem_ = true;
    }
  }
  // A two-key command whose first key another program holds cannot be typed either.
  if (!heldBySystem_ && secondary != 0) {
    // The loop above passed over one-key items, whose secondary of 0 differs from the one asked
    // for, so the first key is looked up again by itself.
    for (const ClashOwner& owner : analysis.ItemsHolding(primary, 0))
      if (analysis.SourceOf(owner).role == SourceRole::OsHotKeys) heldBySystem_ = true;
  }

  // Each distinct combination of the holders once, then its clashes once each, in the analysis' order.
  std::vector<std::uint32_t> pairs;
  for (const ClashOwner& owner : holders_) {
    const auto& item = *analysis.ItemOf(owner).item;
    // The primary goes into the upper 16 bits and the secondary into the lower, so one comparison
    // covers both strokes: Ctrl+K (0x404B) with Ctrl+B (0x4042) gives 0x404B4042.
    const std::uint32_t pair = (static_cast<std::uint32_t>(item.Primary()) << 16) | item.Secondary();
    if (std::find(pairs.begin(), pairs.end(), pair) != pairs.end()) continue;
    pairs.push_back(pair);
    for (const Clash* clash : analysis.ClashesInvolving(item.Primary(), item.Secondary()))
      if (std::find(clashes_.begin(), clashes_.end(), clash) == clashes_.end()) clashes_.push_back(clash);
  }
  // All the pointers lead into this one contiguous vector, so their distance from its start is
  // their position in the analysis.
  const Clash* first = analysis.Clashes().data();
  std::sort(clashes_.begin(), clashes_.end(),
            [first](const Clash* a, const Clash* b) { return a - first < b - first; });
}

std::string OwnerLabel(const ClashAnalysis& analysis, const ClashOwner& owner) {
  const ClashSource& source = analysis.SourceOf(owner);
  const auto& item = *analysis.ItemOf(owner).item;
  // A menu item without a description falls back to its details, like the items of other sources.
  const std::string& what =
      source.role == SourceRole::MainMenu && !item.Description().empty() ? item.Description() : item.Details();
  std::string label = source.name + ", " + what;
  if (!analysis.ItemOf(owner).active) label += " (switched off)";
  return label;
}

std::string ClashKindLabel(ClashKind kind) {
  switch (kind) {
    case ClashKind::Os: return "system-wide hot key";
    case ClashKind::Prefix: return "prefix";
    case ClashKind::Same: return "same";
    case ClashKind::Ide: return "the IDE's own";
  }
  // Reached only by a value outside the enumerators; the label is then empty.
  return {};
}

std::vector<std::string> OtherOwnerLines(const ClashAnalysis& analysis, const ClashOwner& item) {
  const auto& shortcut = *analysis.ItemOf(item).item;
  const bool itemIsOs = analysis.SourceOf(item).role == SourceRole::OsHotKeys;
  std::vector<std::string> lines;
  bool shadowed = false;
  for (const Clash* clash : analysis.ClashesInvolving(shortcut.Primary(), shortcut.Secondary())) {
    // The lookup goes by combination, so it can return clashes that do not list this item as an
    // owner; those are not its concern.
    if (std::find(clash->owners.begin(), clash->owners.end(), item) == clash->owners.end()) continue;
    for (const ClashOwner& other : clash->owners) {
      if (other == item) continue;
      // In a prefix clash the one-key items fight the two-key commands, not their own kind.
      if (clash->kind == ClashKind::Prefix &&
          (analysis.ItemOf(other).item->Secondary() != 0) == (shortcut.Secondary() != 0))
        continue;
      if (clash->kind == ClashKind::Os && !itemIsOs && analysis.SourceOf(other).role == SourceRole::OsHotKeys) {
        // However many system-wide owners there are, they become one line, added after the loops.
        // An item that is itself a system-wide hot key skips this branch and gets ordinary lines.
        shadowed = true;
        continue;
      }
      lines.push_back("Also bound by: " + OwnerLabel(analysis, other) + " (" + ClashKindLabel(clash->kind) + ")");
    }
  }
  // Inserted at the front because a key the IDE never receives matters more than who else binds
  // it.
  if (shadowed) lines.insert(lines.begin(), "Shadowed: another program holds it as a system-wide hot key");
  return lines;
}

std::vector<std::vector<bool>> ClashMarks(const ClashAnalysis& analysis) {
  std::vector<std::vector<bool>> marks;
  marks.reserve(analysis.Sources().size());
  // The marks take the exact shape of the sources, so an owner's source and item numbers index
  // them directly. A source without items gets an empty row, which keeps later sources in place.
  for (const ClashSource& source : analysis.Sources()) marks.emplace_back(source.items.size(), false);
  for (const Clash& clash : analysis.Clashes()) {
    if (clash.kind == ClashKind::Ide) continue;
    for (const ClashOwner& owner : clash.owners)
      if (analysis.ItemOf(owner).active)
        marks[static_cast<std::size_t>(owner.source)][static_cast<std::size_t>(owner.item)] = true;
  }
  return marks;
}

std::vector<std::string> KeyOwnersLines(const ClashAnalysis& analysis, const KeyOwners& owners,
                                        const std::function<std::string(TShortCut)>& shortCutToText) {
  const auto combination = [&](TShortCut primary, TShortCut secondary) {
    // A secondary of 0 means a one-key combination, so no second part is written.
    return secondary == 0 ? shortCutToText(primary) : shortCutToText(primary) + ", " + shortCutToText(secondary);
  };
  const std::string key = combination(owners.Primary(), owners.Secondary());
  std::vector<std::string> lines;
  const auto& holders = owners.Holders();
  if (holders.empty()) {
    lines.push_back(key + ": no known shortcut holds it");
  } else {
    lines.push_back(key + ": held by " + std::to_string(holders.size()) + (holders.size() == 1 ? " item" : " items"));
    for (const ClashOwner& holder : holders) {
      const auto& item = *analysis.ItemOf(holder).item;
      // Each holder's own combination is written out, since a question about one key can also find
      // the two-key commands it starts.
      std::string line = "  " + combination(item.Primary(), item.Secondary()) + "  " + OwnerLabel(analysis, holder);
      lines.push_back(std::move(line));
    }
  }
  // Only the first key is named, because for a two-key command the flag may come from that key
  // alone.
  lines.push_back(owners.HeldBySystem() ? "Shadowed: another program holds " + shortCutToText(owners.Primary()) +
                                              " as a system-wide hot key"
                                        : "System-wide hot key: none found");
  for (const Clash* clash : owners.Clashes()) {
    std::string line =
        "Clash (" + ClashKindLabel(clash->kind) + ") on " + combination(clash->primary, clash->secondary) + ":";
    lines.push_back(std::move(line));
    // Every owner is listed, the holders from above included, unlike OtherOwnerLines, which leaves
    // out the item it is asked about.
    for (const ClashOwner& owner : clash->owners) lines.push_back("  " + OwnerLabel(analysis, owner));
  }
  return lines;
}

}  // namespace quarn::shortcut::view
