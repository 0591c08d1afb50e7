/*
 * Answers which items and clashes hold each examined key under each modifier combination, and what
 * state follows from them. The constructor does all the work: it gathers items and clashes into
 * two lists, sorts both by first stroke, then cuts each key's share out of them as a span and
 * derives its state and the counts. The queries afterwards only look up the finished tables.
 * Sorting must be complete before the first span is cut, since the spans point into the sorted
 * storage.
 */
#include "view/KeyboardMap.h"

#include <algorithm>
#include <numeric>

#include "platform/keys/ShortCutText.h"
#include "platform/keys/VirtualKeys.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::view {
namespace {

using platform::keys::scAlt;
using platform::keys::scCtrl;
using platform::keys::scShift;

// The matrix's order of modifier combinations (none, Shift, Ctrl, Ctrl+Shift, Alt, ...).
constexpr std::array<KeyboardLayer, kKeyboardLayerCount> kLayers = {{
    {0, "No modifier", "none"},
    {scShift, "Shift", "shift"},
    {scCtrl, "Ctrl", "ctrl"},
    {scCtrl | scShift, "Ctrl+Shift", "ctrl-shift"},
    {scAlt, "Alt", "alt"},
    {scAlt | scShift, "Alt+Shift", "alt-shift"},
    {scCtrl | scAlt, "Ctrl+Alt", "ctrl-alt"},
    {scCtrl | scAlt | scShift, "Ctrl+Alt+Shift", "ctrl-alt-shift"},
}};

// Sorts `entries` by their first strokes, `strokes` beside them, ties in the order they have.
template <typename T>
void SortByFirstStroke(std::vector<TShortCut>& strokes, std::vector<T>& entries) {
  // Sorts positions rather than the entries, so that one order can be applied to both vectors and
  // they stay parallel. Strokes {0x53, 0x41, 0x53} give the order {1, 0, 2}.
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return strokes[a] < strokes[b]; });
  std::vector<TShortCut> sortedStrokes;
  std::vector<T> sortedEntries;
  sortedStrokes.reserve(order.size());
  sortedEntries.reserve(order.size());
  for (const std::size_t at : order) {
    sortedStrokes.push_back(strokes[at]);
    sortedEntries.push_back(entries[at]);
  }
  strokes.swap(sortedStrokes);
  entries.swap(sortedEntries);
}

// The entries whose first stroke is `shortcut`, of entries sorted by it.
template <typename T, typename Entry>
std::span<T> RunOf(const std::vector<TShortCut>& strokes, const std::vector<Entry>& entries, TShortCut shortcut) {
  // Binary search, so the strokes must already be sorted. In {0x4041, 0x4053, 0x4053, 0x4056} the
  // stroke 0x4053 gives offset 1 and length 2; a stroke that is not there gives an empty span.
  const auto [first, last] = std::equal_range(strokes.begin(), strokes.end(), shortcut);
  return std::span<T>(entries).subspan(static_cast<std::size_t>(first - strokes.begin()),
                                       static_cast<std::size_t>(last - first));
}

}  // namespace

std::string_view KeyStateName(KeyState state) {
  switch (state) {
    case KeyState::Free: return "free";
    case KeyState::Taken: return "taken";
    case KeyState::Clash: return "clash";
    case KeyState::OsHeld: return "os";
    case KeyState::ChordPrefix: return "prefix";
  }
  // Reached only by a value that is none of the enumerators; the caller then gets an empty view.
  return {};
}

std::string_view KeyStateLabel(KeyState state) {
  switch (state) {
    case KeyState::Free: return "free";
    case KeyState::Taken: return "one owner";
    case KeyState::Clash: return "clash";
    case KeyState::OsHeld: return "OS hot key";
    case KeyState::ChordPrefix: return "first key of two-key commands";
  }
  return {};
}

const std::array<KeyboardLayer, kKeyboardLayerCount>& KeyboardLayers() { return kLayers; }

std::optional<std::size_t> KeyboardLayerFromName(std::string_view name) {
  name = platform::text::Trim(name);
  // Tested ahead of the loop because there each word must add a modifier bit, so the loop can
  // never yield the layer without modifiers.
  if (platform::text::SameTextAscii(name, "none")) return 0;
  TShortCut bits = 0;
  while (true) {
    const std::size_t plus = name.find('+');
    // Without a "+" the count is npos and the word is all that remains. "Ctrl+" leaves an empty
    // word for the second round, which matches no modifier and is refused.
    const std::string_view word = platform::text::Trim(name.substr(0, plus));
    TShortCut bit = 0;
    if (platform::text::SameTextAscii(word, "Ctrl"))
      bit = scCtrl;
    else if (platform::text::SameTextAscii(word, "Alt"))
      bit = scAlt;
    else if (platform::text::SameTextAscii(word, "Shift"))
      bit = scShift;
    if (bit == 0 || (bits & bit) != 0) return std::nullopt;  // an unknown word, or one named twice
    bits |= bit;
    if (plus == std::string_view::npos) break;
    name.remove_prefix(plus + 1);
  }
  // "shift+ctrl" collects 0x2000 | 0x4000 = 0x6000, which is found at layer 3 whatever the order
  // of the words.
  for (std::size_t l = 0; l < kLayers.size(); ++l)
    if (kLayers[l].modifiers == bits) return l;
  return std::nullopt;
}

bool IsExaminedKey(std::uint8_t virtualKey) {
  for (const auto& row : platform::keys::TVirtualKeys)
    if (row.Value == virtualKey) return row.CheckedBy.Contains(platform::keys::TCheck::Matrix);
  return false;
}

KeyboardMap::KeyboardMap(const ClashAnalysis& analysis) : analysis_(analysis) {
  // Zero is a valid place, so unexamined keys need a value of their own.
  index_.fill(-1);
  std::vector<std::uint8_t> keys;
  for (const auto& row : platform::keys::TVirtualKeys) {
    if (!row.CheckedBy.Contains(platform::keys::TCheck::Matrix)) continue;
    // The size before the push is the place the key is about to take. Every layer is filled from
    // this same list, so one index serves all eight.
    index_[row.Value] = static_cast<std::int16_t>(keys.size());
    keys.push_back(row.Value);
  }

  // Every item by its first stroke, in source order under each, and every clash that counts by its first
  // stroke, in the analysis' order under each: a key's owners and clashes are a run of each.
  const auto& sources = analysis.Sources();
  std::vector<TShortCut> ownerStrokes;
  for (int s = 0; s < static_cast<int>(sources.size()); ++s) {
    for (int i = 0; i < static_cast<int>(sources[s].items.size()); ++i) {
      ownerStrokes.push_back(sources[s].items[i].item->Primary());
      owners_.push_back({s, i});
    }
  }
  SortByFirstStroke(ownerStrokes, owners_);
  std::vector<TShortCut> clashStrokes;
  for (const Clash& clash : analysis.Clashes()) {
    // Clashes of other kinds neither colour a key nor appear in its list.
    if (clash.kind != ClashKind::Same && clash.kind != ClashKind::Prefix) continue;
    clashStrokes.push_back(clash.primary);
    // Keeps the address, not a copy, so the analysis' clashes must stay where they are while the
    // map is used.
    clashes_.push_back(&clash);
  }
  SortByFirstStroke(clashStrokes, clashes_);

  for (std::size_t l = 0; l < kLayers.size(); ++l) {
    auto& layer = layers_[l];
    layer.reserve(keys.size());
    for (const std::uint8_t key : keys) {
      MappedKey mapped;
      mapped.virtualKey = key;
      // The key fills the low byte and the modifiers lie above it, so the two never overlap: 0x53
      // with Ctrl is 0x4053.
      mapped.shortcut = static_cast<TShortCut>(key | kLayers[l].modifiers);
      mapped.owners = RunOf<const ClashOwner>(ownerStrokes, owners_, mapped.shortcut);
      mapped.clashes = RunOf<const Clash* const>(clashStrokes, clashes_, mapped.shortcut);
      bool os = false, oneKey = false, twoKey = false;
      for (const ClashOwner& owner : mapped.owners) {
        // A switched-off item stays among the owners but has no say in the state: a key with only
        // such owners and no counted clash is Free.
        if (!analysis.ItemOf(owner).active) continue;
        if (analysis.SourceOf(owner).role == SourceRole::OsHotKeys)
          os = true;
        else if (analysis.ItemOf(owner).item->Secondary() != 0)
          twoKey = true;
        else
          oneKey = true;
      }
      // Several of these can hold at once, and the first match wins. A key with an active one-key
      // item and an active two-key item, but no counted clash, becomes ChordPrefix.
      mapped.state = os                        ? KeyState::OsHeld
                     : !mapped.clashes.empty() ? KeyState::Clash
                     : twoKey                  ? KeyState::ChordPrefix
                     : oneKey                  ? KeyState::Taken
                                               : KeyState::Free;
      ++counts_[l][static_cast<std::size_t>(mapped.state)];
      layer.push_back(mapped);
    }
  }
}

const MappedKey* KeyboardMap::Find(std::size_t layer, std::uint8_t virtualKey) const {
  // The table has 256 entries, so every 8-bit key code is a valid index.
  const int at = index_[virtualKey];
  return at < 0 ? nullptr : &layers_[layer][static_cast<std::size_t>(at)];
}

int KeyboardMap::Count(KeyState state) const {
  int total = 0;
  for (std::size_t l = 0; l < kKeyboardLayerCount; ++l) total += Count(l, state);
  return total;
}

}  // namespace quarn::shortcut::view
