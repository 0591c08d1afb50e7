#pragma once
// The keyboard map: every key the matrix examines under each of its eight modifier combinations, with the state
// a keyboard drawing colours it by and the items that hold it, from the clash analysis of the known shortcuts.
// The page, the terminal drawing and the window's action all read this one answer.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "view/ClashAnalysis.h"

namespace quarn::shortcut::view {

// What a key is in one layer, the first that applies in this order: another program holds it system-wide (the
// IDE never receives it); a clash that is not merely the IDE's own (two sources hold the same combination, or a
// one-key binding takes the first stroke of another source's two-key command) starts with it; it is the first
// key of two-key commands; an item holds it; nothing does.
enum class KeyState : std::uint8_t { Free, Taken, Clash, OsHeld, ChordPrefix };

inline constexpr KeyState kKeyStates[] = {KeyState::Free, KeyState::Taken, KeyState::Clash, KeyState::OsHeld,
                                          KeyState::ChordPrefix};

// "free", "taken", "clash", "os", "prefix": the JSON's names of the states.
std::string_view KeyStateName(KeyState state);
// "free", "one owner", "clash", "OS hot key", "first key of two-key commands": as the legend says it.
std::string_view KeyStateLabel(KeyState state);

// One modifier combination of the matrix, in its order: none, Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift, Ctrl+Alt,
// Ctrl+Alt+Shift.
struct KeyboardLayer {
  TShortCut modifiers = 0;  // the shortcut bits (Shift 0x2000, Ctrl 0x4000, Alt 0x8000)
  std::string_view name;  // "Ctrl+Shift"; "No modifier" for none
  std::string_view id;  // "ctrl-shift"; "none" for none
};

inline constexpr std::size_t kKeyboardLayerCount = 8;
const std::array<KeyboardLayer, kKeyboardLayerCount>& KeyboardLayers();

// The layer a text names: "none", or Ctrl, Alt and Shift joined by "+" in any order and letter case.
std::optional<std::size_t> KeyboardLayerFromName(std::string_view name);

// Whether the matrix examines the virtual key, so that the map has a state for it.
bool IsExaminedKey(std::uint8_t virtualKey);

struct MappedKey {
  std::uint8_t virtualKey = 0;
  TShortCut shortcut = 0;  // the key with the layer's modifiers
  KeyState state = KeyState::Free;
  // Every item whose first stroke this is, one-key and two-key, the OS hot keys' among them, in source order.
  std::span<const ClashOwner> owners;
  // The clashes (not the IDE's own) on this first stroke, in the analysis' order.
  std::span<const Clash* const> clashes;
};

class KeyboardMap {
public:
  // Keeps a reference to the analysis, which must outlive the map.
  explicit KeyboardMap(const ClashAnalysis& analysis);
  // The keys' owners and clashes point into the map's own lists: a move keeps them, a copy would not.
  KeyboardMap(const KeyboardMap&) = delete;
  KeyboardMap& operator=(const KeyboardMap&) = delete;
  KeyboardMap(KeyboardMap&&) = default;

  const ClashAnalysis& Analysis() const { return analysis_; }
  // The examined keys of a layer, in the order of the virtual-key table.
  std::span<const MappedKey> Layer(std::size_t layer) const { return layers_[layer]; }
  // The key in a layer; null for a key the matrix does not examine.
  const MappedKey* Find(std::size_t layer, std::uint8_t virtualKey) const;
  // How many keys of a layer, or of all layers, are in the state.
  int Count(std::size_t layer, KeyState state) const { return counts_[layer][static_cast<std::size_t>(state)]; }
  int Count(KeyState state) const;

private:
  const ClashAnalysis& analysis_;
  std::array<std::vector<MappedKey>, kKeyboardLayerCount> layers_;
  std::array<std::array<int, std::size(kKeyStates)>, kKeyboardLayerCount> counts_{};
  std::array<std::int16_t, 256> index_{};  // virtual key -> place in a layer; -1 when not examined
  std::vector<ClashOwner> owners_;  // every item, by first stroke: the keys' owners are runs of it
  std::vector<const Clash*> clashes_;  // the clashes that count, by first stroke
};

}  // namespace quarn::shortcut::view
