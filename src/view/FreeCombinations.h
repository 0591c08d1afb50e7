#pragma once
// The combinations nobody holds yet, easiest to type first: for a new binding, or for the second stroke of a
// two-key command.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ide/Menu.h"
#include "view/ClashAnalysis.h"

namespace quarn::shortcut::view {

// Usual is the first four together, the default; All adds every other key the hot-key element examines.
enum class KeyGroup : std::uint8_t { Letters, Digits, Function, Navigation, Usual, All };

// "letters", "digits", "function", "navigation", "all".
std::optional<KeyGroup> KeyGroupFromName(std::string_view name);

// Every modifier set in ranking order, fewest and easiest first: none, Ctrl, Alt, Shift, Ctrl+Shift, Alt+Shift,
// Ctrl+Alt, Ctrl+Alt+Shift (as shortcut bits).
extern const std::vector<TShortCut> kModifierRanking;

struct FreeOptions {
  std::vector<TShortCut> modifiers;  // the modifier sets to offer; empty: all of kModifierRanking
  KeyGroup keys = KeyGroup::Usual;
  TShortCut after = 0;  // when set, free second strokes of two-key commands starting with it
  std::size_t limit = 20;  // 0: no limit
};

struct FreeCombination {
  TShortCut shortcut = 0;
  // Ctrl+Alt with a key that types: on keyboard layouts with AltGr the combination types a character instead.
  bool altGrTypes = false;
};

// Whether the combination puts a character into the editor: a letter, digit, space, numeric-pad or punctuation key,
// alone or with Shift. Such a key starts no two-key command.
bool TypesACharacter(TShortCut shortcut);

// The Alt+letter of each top-level menu's "&" marker ("&File" opens with Alt+F).
std::vector<TShortCut> TopLevelAccelerators(const platform::ide::TMenuItem& root);

// Without `after`: combinations no item holds as a one-key or first stroke, no OS hot key, no top-level
// accelerator; never a plain or Shift+ key that types or edits text (only function keys go plain or with Shift).
// With `after`: second strokes no item holds after it and no OS hot key takes, any key and modifiers.
// Ranked by modifier set, then letters, function keys, digits, navigation, the rest, then key code.
std::vector<FreeCombination> FreeCombinations(const ClashAnalysis& analysis, const std::vector<TShortCut>& accelerators,
                                              const FreeOptions& options);

}  // namespace quarn::shortcut::view
