/*
 * Collects the shortcut elements as name-sorted groups of items and decides which items a filter
 * hides. A rescan replaces the groups and drops the earlier filter result, so every row shows
 * until FilterShortCuts runs again. That call turns the active settings into predicates, and an
 * item stays visible only when all of them accept it. Groups and visibility flags share their
 * indexes, which is why a rescan clears both. The conflict table lives longer: a conflicts filter
 * builds it only when there is none, and PopulateConflicts replaces it.
 */
#include "view/KnownShortcutsModel.h"

#include <algorithm>
#include <memory>

#include "platform/regex/Regex.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::view {
namespace {

// The three top bits of a shortcut: 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt. The bits below hold the
// key, so Ctrl+K is 0x404B.
constexpr TShortCut kModifierBits = 0xE000;

}  // namespace

void ConflictTable::Add(const IShortCutItemPtr& item) {
  // The pair's order counts: 0x404B as primary alone is filed under 0x404B0000, as secondary alone
  // under 0x0000404B.
  lists_[Key(item->Primary(), item->Secondary())].push_back(item);
}

const std::vector<IShortCutItemPtr>* ConflictTable::Find(TShortCut primary, TShortCut secondary) const {
  const auto it = lists_.find(Key(primary, secondary));
  return it == lists_.end() ? nullptr : &it->second;
}

KnownShortcutsModel::KnownShortcutsModel(core::IShortCutRepositoryPtr shortCutRepository, ShortCutText shortCutToText)
    : shortCutRepository_(std::move(shortCutRepository)), shortCutToText_(std::move(shortCutToText)) {}

void KnownShortcutsModel::RescanShortCutKeys() {
  // Cleared before the collection, which may raise: old flags left beside new groups would hide
  // the wrong rows.
  elements_.clear();
  hidden_.clear();
  scannedStates_.clear();
  std::vector<core::ElementState> states;
  auto elements = shortCutRepository_->GetShortCutElementsWithStates(states);
  // Stable, so elements of equal name keep the repository's order. The states are not sorted along
  // with them and must not be looked up by group index.
  std::stable_sort(elements.begin(), elements.end(),
                   [](const IShortCutListPtr& a, const IShortCutListPtr& b) { return a->GetName() < b->GetName(); });
  elements_ = std::move(elements);
  scannedStates_ = std::move(states);
}

std::string KnownShortcutsModel::CellText(int group, int index, Column column) const {
  if (index < 0) return column == Column::Details ? Group(group)->GetName() : std::string();
  const IShortCutItemPtr item = Item(group, index);
  switch (column) {
    case Column::Details: return item->Details();
    case Column::Primary: return item->Primary() != 0 ? shortCutToText_(item->Primary()) : std::string();
    case Column::Secondary: return item->Secondary() != 0 ? shortCutToText_(item->Secondary()) : std::string();
    case Column::Description: return item->Description();
  }
  return {};
}

std::string KnownShortcutsModel::Hint(int group, int index, Column column) const {
  if (index < 0 || column != Column::Description) return {};
  return Item(group, index)->Description();
}

std::string KnownShortcutsModel::DetailsText(int group, int index) const {
  if (index < 0) return Group(group)->GetDescription();
  const IShortCutItemPtr item = Item(group, index);
  return item->Description().empty() ? item->Details() : item->Description();
}

void KnownShortcutsModel::AddHotKeyFilter(std::vector<FilterFunc>& filters, TShortCut hotKey, bool primary) {
  if (hotKey == 0) return;
  const TShortCut modifiers = hotKey & kModifierBits;
  // The complement is computed as an int, so the cast brings it back to 16 bits: 0x1FFF.
  const TShortCut key = hotKey & static_cast<TShortCut>(~kModifierBits);
  const auto value = [primary](const core::IShortCutItem& item) { return primary ? item.Primary() : item.Secondary(); };
  if (key == 0) {
    // Only modifiers chosen: the item's shortcut holds at least those.
    filters.push_back([=](const core::IShortCutItem& item) { return (value(item) & hotKey) == hotKey; });
  } else if (modifiers == 0) {
    // A key alone: that key with any modifiers.
    filters.push_back([=](const core::IShortCutItem& item) {
      // Without modifiers hotKey is the bare key: 0x004B accepts both 0x404B and 0x604B.
      return (value(item) & static_cast<TShortCut>(~kModifierBits)) == hotKey;
    });
  } else {
    // Key and modifiers must both agree: Ctrl+K (0x404B) does not accept Ctrl+Shift+K (0x604B).
    filters.push_back([=](const core::IShortCutItem& item) { return value(item) == hotKey; });
  }
}

void KnownShortcutsModel::AddTextFilter(std::vector<FilterFunc>& filters, const KnownShortcutsFilter& filter) {
  // Trimming only tells whether there is a text at all; the searches below use it with its outer
  // spaces.
  if (platform::text::Trim(filter.text).empty()) return;
  if (filter.regularExpression) {
    // Compiled once and shared, because std::function copies what it holds. An invalid expression
    // raises here, before the conflict table is touched.
    auto expression = std::make_shared<platform::regex::TRegEx>(
        filter.text, platform::regex::TRegExOptions{.multiLine = true, .ignoreCase = !filter.caseSensitive});
    filters.push_back([expression](const core::IShortCutItem& item) {
      return expression->IsMatch(item.Details()) || expression->IsMatch(item.Description());
    });
  } else if (filter.caseSensitive) {
    filters.push_back([text = filter.text](const core::IShortCutItem& item) {
      return item.Details().find(text) != std::string::npos || item.Description().find(text) != std::string::npos;
    });
  } else {
    filters.push_back(
        [searcher = platform::text::CaseInsensitiveSearcher(filter.text)](const core::IShortCutItem& item) {
          return searcher.FoundIn(item.Details()) || searcher.FoundIn(item.Description());
        });
  }
}

void KnownShortcutsModel::AddConflictingFilter(std::vector<FilterFunc>& filters, const KnownShortcutsFilter& filter) {
  if (!filter.conflictsOnly) return;
  if (!conflicts_) PopulateConflicts();
  // The predicate points into the model, so it must not outlive it.
  const ConflictTable* table = &*conflicts_;
  filters.push_back([table](const core::IShortCutItem& item) {
    const auto* list = table->Find(item.Primary(), item.Secondary());
    // The list includes the item itself, so a conflict needs a second entry.
    return list != nullptr && list->size() > 1;
  });
}

std::vector<FilterFunc> KnownShortcutsModel::BuildFilters(const KnownShortcutsFilter& filter) {
  std::vector<FilterFunc> filters;
  AddHotKeyFilter(filters, filter.primary, true);
  AddHotKeyFilter(filters, filter.secondary, false);
  AddTextFilter(filters, filter);
  AddConflictingFilter(filters, filter);
  return filters;
}

void KnownShortcutsModel::FilterShortCuts(const KnownShortcutsFilter& filter) {
  const std::vector<FilterFunc> filters = BuildFilters(filter);  // may raise; nothing has changed yet
  // A filter may also raise while it runs (a regular expression at its match limit): the visibility changes
  // only once every item has been decided.
  std::vector<std::vector<bool>> hidden(elements_.size());
  // Without predicates the inner vectors stay empty, which IsVisible reads as visible.
  if (!filters.empty()) {
    for (std::size_t g = 0; g < elements_.size(); ++g) {
      const IShortCutListPtr& element = elements_[g];
      const int count = element->Count();
      hidden[g].assign(static_cast<std::size_t>(count), false);
      for (int i = 0; i < count; ++i) {
        const IShortCutItemPtr item = element->GetShortCut(i);
        for (const FilterFunc& accepts : filters) {
          if (!accepts(*item)) {
            hidden[g][static_cast<std::size_t>(i)] = true;
            // One refusal decides, so an item refused by its hot key does not reach the regular
            // expression.
            break;
          }
        }
      }
    }
  }
  hidden_ = std::move(hidden);
}

bool KnownShortcutsModel::IsVisible(int group, int index) const {
  if (index < 0) return true;
  // After a rescan hidden_ is empty, and missing flags mean visible.
  if (static_cast<std::size_t>(group) >= hidden_.size()) return true;
  const std::vector<bool>& hidden = hidden_[static_cast<std::size_t>(group)];
  return static_cast<std::size_t>(index) >= hidden.size() || !hidden[static_cast<std::size_t>(index)];
}

int KnownShortcutsModel::VisibleItemCount(int group) const {
  int visible = 0;
  for (int i = 0, n = ItemCount(group); i < n; ++i) visible += IsVisible(group, i) ? 1 : 0;
  return visible;
}

void KnownShortcutsModel::PopulateConflicts() {
  // Starts from an empty table; adding to the old one would count the same items twice and report
  // them as conflicts.
  conflicts_.emplace();
  for (const IShortCutListPtr& element : elements_) {
    for (int i = 0, n = element->Count(); i < n; ++i) conflicts_->Add(element->GetShortCut(i));
  }
}

}  // namespace quarn::shortcut::view
