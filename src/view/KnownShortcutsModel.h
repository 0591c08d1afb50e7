#pragma once
// The Known Shortcuts view without its widgets: the scan, the two-level node model (one group per element,
// its items as children), the filter predicates, the conflict table and each node's visibility. The command
// line and the Qt view both drive it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ShortCutRepository.h"

namespace quarn::shortcut::view {

using core::IShortCutItemPtr;
using core::IShortCutListPtr;
using platform::TShortCut;

// What the filter controls hold.
struct KnownShortcutsFilter {
  TShortCut primary = 0;  // the primary hot-key edit
  TShortCut secondary = 0;  // the secondary hot-key edit
  std::string text;  // the description edit, untrimmed
  bool regularExpression = false;
  bool caseSensitive = false;
  bool conflictsOnly = false;  // "Filter out non-conflicting options"
};

// A predicate over one item: whether it stays visible.
using FilterFunc = std::function<bool(const core::IShortCutItem&)>;

// Items sharing one (primary, secondary) pair, looked up by hash.
class ConflictTable {
public:
  void Add(const IShortCutItemPtr& item);
  // The items of the pair, or nullptr when none has it.
  const std::vector<IShortCutItemPtr>* Find(TShortCut primary, TShortCut secondary) const;

private:
  static std::uint32_t Key(TShortCut primary, TShortCut secondary) {
    return (static_cast<std::uint32_t>(primary) << 16) | secondary;
  }
  std::unordered_map<std::uint32_t, std::vector<IShortCutItemPtr>> lists_;
};

// Node columns.
enum class Column { Details = 0, Primary = 1, Secondary = 2, Description = 3 };
inline constexpr int kColumnCount = 4;
inline constexpr const char* kColumnCaptions[kColumnCount] = {"Details", "Primary", "Secondary", "Description"};

class KnownShortcutsModel {
public:
  using ShortCutText = std::function<std::string(TShortCut)>;

  KnownShortcutsModel(core::IShortCutRepositoryPtr shortCutRepository, ShortCutText shortCutToText);

  // Rebuilds the groups from a fresh collection of elements, sorted by name (ordinal, case-sensitive).
  // Errors of the collection pass on, leaving no groups. The conflict table is kept as it was.
  void RescanShortCutKeys();
  // How every registered kind fared in the last rescan (see ElementStatesOfScan).
  const std::vector<core::ElementState>& ScannedStates() const { return scannedStates_; }

  int GroupCount() const { return static_cast<int>(elements_.size()); }
  const IShortCutListPtr& Group(int group) const { return elements_.at(static_cast<std::size_t>(group)); }
  int ItemCount(int group) const { return Group(group)->Count(); }
  IShortCutItemPtr Item(int group, int index) const { return Group(group)->GetShortCut(index); }

  // Cell texts; `index` -1 names the group node itself.
  std::string CellText(int group, int index, Column column) const;
  // The hint of a cell: an item's description in the Description column, else none.
  std::string Hint(int group, int index, Column column) const;
  // The details pane for a selected node: an item's description, or its details when that is empty; a group's
  // element description.
  std::string DetailsText(int group, int index) const;

  // Recomputes every node's visibility from the filter. An invalid regular expression, or one that reaches its
  // match limit on an item, raises platform::regex::ERegularExpressionError and nothing changes. Builds the conflict
  // table first when the conflicts filter is on and there is none yet.
  void FilterShortCuts(const KnownShortcutsFilter& filter);
  // Group nodes are always visible.
  bool IsVisible(int group, int index) const;
  int VisibleItemCount(int group) const;

  // Builds the conflict table from the current elements.
  void PopulateConflicts();
  const ConflictTable* Conflicts() const { return conflicts_ ? &*conflicts_ : nullptr; }

  // The predicates of a filter, in the order the filter pass applies them.
  std::vector<FilterFunc> BuildFilters(const KnownShortcutsFilter& filter);

private:
  static void AddHotKeyFilter(std::vector<FilterFunc>& filters, TShortCut hotKey, bool primary);
  static void AddTextFilter(std::vector<FilterFunc>& filters, const KnownShortcutsFilter& filter);
  void AddConflictingFilter(std::vector<FilterFunc>& filters, const KnownShortcutsFilter& filter);

  core::IShortCutRepositoryPtr shortCutRepository_;
  ShortCutText shortCutToText_;
  std::vector<IShortCutListPtr> elements_;
  std::vector<core::ElementState> scannedStates_;
  std::optional<ConflictTable> conflicts_;
  std::vector<std::vector<bool>> hidden_;  // per group, per item; empty means all visible
};

}  // namespace quarn::shortcut::view
