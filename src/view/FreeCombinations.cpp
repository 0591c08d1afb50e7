/*
 * Lists key combinations that are still free, in the order they should be offered. Candidate keys
 * come from the virtual-key table, are filtered by group and sorted by rank, then paired with each
 * allowed modifier set; the clash analysis and the menu accelerators rule out what is taken. The
 * order of the loops is the ranking, so the result is never sorted afterwards. Accelerators count
 * only when a first stroke is sought, not a second one.
 */
#include "view/FreeCombinations.h"

#include <algorithm>
#include <cctype>

#include "platform/keys/ShortCutText.h"
#include "platform/keys/VirtualKeys.h"

namespace quarn::shortcut::view {
namespace {

using platform::keys::scAlt;
using platform::keys::scCtrl;
using platform::keys::scShift;

// Virtual-key codes of letters equal their upper-case ASCII codes. A lower-case 'a' (0x61) would
// be the numeric pad's 1, so callers must pass upper case.
bool IsLetter(int key) { return key >= 'A' && key <= 'Z'; }
bool IsDigit(int key) { return key >= '0' && key <= '9'; }
bool IsFunction(int key) { return key >= 0x70 && key <= 0x7B; }  // F1 .. F12; few keyboards have more
// 0x21 to 0x28 are Page Up, Page Down, End, Home and the four arrows; 0x2D and 0x2E are Insert and
// Delete.
bool IsNavigation(int key) { return (key >= 0x21 && key <= 0x28) || key == 0x2D || key == 0x2E; }

// Letters and function keys are the easiest to remember and reach.
int GroupRank(int key) {
  if (IsLetter(key)) return 0;
  if (IsFunction(key)) return 1;
  if (IsDigit(key)) return 2;
  if (IsNavigation(key)) return 3;
  return 4;
}

bool InGroup(int key, KeyGroup group) {
  switch (group) {
    case KeyGroup::Letters: return IsLetter(key);
    case KeyGroup::Digits: return IsDigit(key);
    case KeyGroup::Function: return IsFunction(key);
    case KeyGroup::Navigation: return IsNavigation(key);
    case KeyGroup::Usual: return IsLetter(key) || IsDigit(key) || IsFunction(key) || IsNavigation(key);
    case KeyGroup::All: return true;
  }
  return false;
}

// Keys that put a character on the screen: letters, digits, the numeric pad's digits and operators, and the
// OEM punctuation keys.
bool Types(int key) {
  return IsLetter(key) || IsDigit(key) || key == 0x20 || (key >= 0x60 && key <= 0x6F) || (key >= 0xBA && key <= 0xC0) ||
         (key >= 0xDB && key <= 0xDF) || key == 0xE2;
}

// The keys the hot-key element examines and that have a name, each once (the table has several rows for some codes).
std::vector<int> CandidateKeys() {
  std::vector<int> keys;
  for (const auto& row : platform::keys::TVirtualKeys) {
    if (!row.CheckedBy.Contains(platform::keys::TCheck::Elements)) continue;
    if (platform::keys::KeyName(row.Value).empty()) continue;
    // The linear search keeps the table's order, which later decides between keys of the same
    // group.
    if (std::find(keys.begin(), keys.end(), row.Value) == keys.end()) keys.push_back(row.Value);
  }
  return keys;
}

// Needed for second strokes: the pair lookup done there asks about the whole two-key command,
// while a system-wide hot key is a single combination and has to be looked up by itself.
bool HeldByOs(const ClashAnalysis& analysis, TShortCut shortcut) {
  for (const auto& owner : analysis.ItemsHolding(shortcut, 0)) {
    if (analysis.SourceOf(owner).role == SourceRole::OsHotKeys) return true;
  }
  return false;
}

}  // namespace

// FreeCombinations walks this list and only filters it by the options, so a modifier set missing
// here is never offered, even when the caller asks for it.
const std::vector<TShortCut> kModifierRanking = {
    0, scCtrl, scAlt, scShift, scCtrl | scShift, scAlt | scShift, scCtrl | scAlt, scCtrl | scAlt | scShift};

std::optional<KeyGroup> KeyGroupFromName(std::string_view name) {
  if (name == "letters") return KeyGroup::Letters;
  if (name == "digits") return KeyGroup::Digits;
  if (name == "function") return KeyGroup::Function;
  if (name == "navigation") return KeyGroup::Navigation;
  if (name == "all") return KeyGroup::All;
  return std::nullopt;
}

// The low byte is the key code and the modifier bits lie above it. Shift+A gives true because
// Shift is not tested; Ctrl+A gives false.
bool TypesACharacter(TShortCut shortcut) { return (shortcut & (scCtrl | scAlt)) == 0 && Types(shortcut & 0xFF); }

std::vector<TShortCut> TopLevelAccelerators(const platform::ide::TMenuItem& root) {
  std::vector<TShortCut> accelerators;
  for (const auto& menu : root.Items) {
    if (!menu) continue;
    const std::string& caption = menu->Caption;
    // Writing i + 1 < size keeps the look-ahead in range, ignores a trailing "&" and, unlike size
    // - 1, does not wrap around on an empty caption.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
      if (caption[i] != '&') continue;
      if (caption[i + 1] == '&') {  // "&&" is a literal ampersand
        // Together with the loop's own step this passes both characters, so "R&&D &Tools" yields
        // Alt+T and not Alt+D.
        ++i;
        continue;
      }
      // std::isalnum and std::toupper are undefined for negative values, which a plain char can
      // hold for non-ASCII text.
      const auto c = static_cast<unsigned char>(caption[i + 1]);
      if (std::isalnum(c)) {
        accelerators.push_back(static_cast<TShortCut>(scAlt | std::toupper(c)));
      }
      // Only the first real marker counts, even when the character after it is no letter or digit
      // and nothing was added.
      break;
    }
  }
  return accelerators;
}

std::vector<FreeCombination> FreeCombinations(const ClashAnalysis& analysis, const std::vector<TShortCut>& accelerators,
                                              const FreeOptions& options) {
  std::vector<int> keys = CandidateKeys();
  std::erase_if(keys, [&](int key) { return !InGroup(key, options.keys); });
  // The sort must be stable so that keys of equal rank keep the order CandidateKeys gave them.
  std::stable_sort(keys.begin(), keys.end(), [](int a, int b) { return GroupRank(a) < GroupRank(b); });

  std::vector<FreeCombination> result;
  for (const TShortCut modifiers : kModifierRanking) {
    if (!options.modifiers.empty() &&
        std::find(options.modifiers.begin(), options.modifiers.end(), modifiers) == options.modifiers.end())
      continue;
    for (const int key : keys) {
      const auto shortcut = static_cast<TShortCut>(modifiers | key);
      if (options.after != 0) {
        if (!analysis.ItemsHolding(options.after, shortcut).empty() || HeldByOs(analysis, shortcut)) continue;
      } else {
        // The editor needs its plain and Shift+ keys for typing, moving and selecting.
        if ((modifiers & ~scShift) == 0 && !IsFunction(key)) continue;
        if (analysis.HoldsFirstKey(shortcut)) continue;
        if (std::find(accelerators.begin(), accelerators.end(), shortcut) != accelerators.end()) continue;
      }
      // Such combinations are flagged, not dropped. Ctrl+Alt+Shift+E is flagged too, since only
      // the Ctrl and Alt bits are compared; Ctrl+Alt+F5 is not, because F5 types nothing.
      const bool altGr = (modifiers & (scCtrl | scAlt)) == (scCtrl | scAlt) && Types(key);
      result.push_back({shortcut, altGr});
      // Stopping early loses nothing better, because combinations are produced best first.
      if (options.limit != 0 && result.size() == options.limit) return result;
    }
  }
  return result;
}

}  // namespace quarn::shortcut::view
