#include "element/keymaps/KeyNotation.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace quarn::shortcut::element::keymaps {

namespace {

using platform::ShiftFlag;

struct NamedKey {
  std::string_view Name;
  std::uint16_t Key;
};

// Keys with names longer than one character, and the punctuation keys named by the character they carry on
// a US keyboard. Letters and digits are handled apart.
constexpr std::array kNamedKeys{
    NamedKey{"F1", 0x70},
    NamedKey{"F2", 0x71},
    NamedKey{"F3", 0x72},
    NamedKey{"F4", 0x73},
    NamedKey{"F5", 0x74},
    NamedKey{"F6", 0x75},
    NamedKey{"F7", 0x76},
    NamedKey{"F8", 0x77},
    NamedKey{"F9", 0x78},
    NamedKey{"F10", 0x79},
    NamedKey{"F11", 0x7A},
    NamedKey{"F12", 0x7B},
    NamedKey{"BkSp", 0x08},
    NamedKey{"Tab", 0x09},
    NamedKey{"Enter", 0x0D},
    NamedKey{"Esc", 0x1B},
    NamedKey{"Space", 0x20},
    NamedKey{"PgUp", 0x21},
    NamedKey{"PgDn", 0x22},
    NamedKey{"End", 0x23},
    NamedKey{"Home", 0x24},
    NamedKey{"Left", 0x25},
    NamedKey{"Up", 0x26},
    NamedKey{"Right", 0x27},
    NamedKey{"Down", 0x28},
    NamedKey{"Ins", 0x2D},
    NamedKey{"Del", 0x2E},
    NamedKey{"=", 0xBB},
    NamedKey{",", 0xBC},
    NamedKey{"-", 0xBD},
    NamedKey{".", 0xBE},
    NamedKey{"/", 0xBF},
    NamedKey{"[", 0xDB},
    NamedKey{"\\", 0xDC},
    NamedKey{"]", 0xDD},
    // Codes that the Epsilon keymap lists as they are, without a key name.
    NamedKey{"$29", 0x29},
    NamedKey{"$3F", 0x3F},
    NamedKey{"$5F", 0x5F},
};

// The modifier prefixes in the one order the tables write them.
constexpr std::array<std::pair<std::string_view, ShiftFlag>, 3> kModifiers{{
    {"Ctrl+", ShiftFlag::ssCtrl},
    {"Shift+", ShiftFlag::ssShift},
    {"Alt+", ShiftFlag::ssAlt},
}};

}  // namespace

std::optional<std::uint16_t> KeyNameToVirtualKey(std::string_view AKeyName) {
  if (AKeyName.size() == 1) {
    const char c = AKeyName[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint16_t>(c);
  }
  for (const auto& named : kNamedKeys) {
    if (named.Name == AKeyName) return named.Key;
  }
  return std::nullopt;
}

std::optional<TKeyNotation> ParseKeyNotation(std::string_view ANotation) {
  TKeyNotation result;
  std::string_view rest = ANotation;
  // Each modifier may appear once, and only after the ones before it in Ctrl, Shift, Alt order; a prefix
  // followed by nothing is not a modifier but a malformed key.
  for (const auto& [prefix, flag] : kModifiers) {
    if (rest.size() > prefix.size() && rest.starts_with(prefix)) {
      result.Shift.Include(flag);
      rest.remove_prefix(prefix.size());
    }
  }
  const auto key = KeyNameToVirtualKey(rest);
  if (!key) return std::nullopt;
  result.Key = *key;
  return result;
}

platform::TShortCut NotationShortCut(repository::ISystemRepository& ASystem, std::string_view ANotation) {
  if (ANotation.empty()) return 0;
  const auto key = ParseKeyNotation(ANotation);
  if (!key) throw std::logic_error("table row with an unknown key \"" + std::string(ANotation) + "\"");
  return ASystem.ShortCut(key->Key, key->Shift);
}

}  // namespace quarn::shortcut::element::keymaps
