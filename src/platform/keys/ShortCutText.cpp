/*
 * Composes shortcut values from a key code and modifier flags, renders them as text such as
 * "Shift+Ctrl+F12", and parses such text back. Both directions share one table of names indexed by
 * virtual-key code: rendering indexes it with the low byte of the value, while parsing strips the
 * modifiers, scans the table upward and returns the index of the first match. Changing an entry
 * therefore changes what is shown and what can be typed together. The table is built at compile
 * time and is constant, so the functions share no mutable state and need no order of calls.
 */
#include "platform/keys/ShortCutText.h"

#include <array>

#include "platform/text/Text.h"

namespace quarn::platform::keys {
namespace {

// Names are unique without regard to case, so that the parser finds exactly the key a text was made from.
constexpr std::array<std::string_view, 256> MakeKeyNames() {
  // Value-initialised, so a code that gets no name below keeps an empty view. Empty is the mark
  // for "no name" that AppendShortCutText and TextToShortCut test for.
  std::array<std::string_view, 256> n{};
  // 0x08 is the lowest named code, and TextToShortCut starts its scan there. A name given to a
  // lower code would be shown but could not be typed back.
  n[0x08] = "BkSp";
  n[0x09] = "Tab";
  n[0x0C] = "Clear";
  n[0x0D] = "Enter";
  n[0x13] = "Pause";
  n[0x14] = "Caps Lock";
  n[0x1B] = "Esc";
  n[0x1C] = "Convert";  // examined, so it needs a name an OS hot key on it can be shown and typed by
  n[0x20] = "Space";
  n[0x21] = "PgUp";
  n[0x22] = "PgDn";
  n[0x23] = "End";
  n[0x24] = "Home";
  n[0x25] = "Left";
  n[0x26] = "Up";
  n[0x27] = "Right";
  n[0x28] = "Down";
  n[0x29] = "Select";
  n[0x2A] = "Print";
  n[0x2B] = "Execute";
  n[0x2C] = "PrtSc";
  n[0x2D] = "Ins";
  n[0x2E] = "Del";
  n[0x2F] = "Help";
  // The array is local, but its views point at string literals, which live for the whole program,
  // so the copies stored in n stay valid after the return.
  constexpr std::string_view digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (int i = 0; i < 10; ++i) n[0x30 + i] = digits[i];
  constexpr std::string_view letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  for (int i = 0; i < 26; ++i) n[0x41 + i] = letters[i];
  n[0x5B] = "Left Win";
  n[0x5C] = "Right Win";
  n[0x5D] = "Apps";
  n[0x5F] = "Sleep";
  // The "Num " prefix keeps these apart from the main digits. With a bare "5" here, parsing the
  // text of 0x65 would stop at the lower code 0x35.
  constexpr std::string_view numpad[] = {"Num 0", "Num 1", "Num 2", "Num 3", "Num 4",
                                         "Num 5", "Num 6", "Num 7", "Num 8", "Num 9"};
  for (int i = 0; i < 10; ++i) n[0x60 + i] = numpad[i];
  // The plus sign in "Num +" does not disturb parsing, because modifiers are stripped only from
  // the front: "Ctrl+Num +" loses "Ctrl+" and leaves "Num +", which is 0x6B.
  n[0x6A] = "Num *";
  n[0x6B] = "Num +";
  n[0x6C] = "Num Sep";
  n[0x6D] = "Num -";
  n[0x6E] = "Num .";
  n[0x6F] = "Num /";
  constexpr std::string_view functions[] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                            "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                            "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
  for (int i = 0; i < 24; ++i) n[0x70 + i] = functions[i];
  n[0x90] = "Num Lock";
  n[0x91] = "Scroll Lock";
  // The OEM keys carry the character they type unshifted on a US keyboard.
  n[0xBA] = ";";
  n[0xBB] = "=";
  n[0xBC] = ",";
  n[0xBD] = "-";
  n[0xBE] = ".";
  n[0xBF] = "/";
  n[0xC0] = "`";
  n[0xDB] = "[";
  n[0xDC] = "\\";
  n[0xDD] = "]";
  n[0xDE] = "'";
  return n;
}

// Being constexpr, the table exists before any start-up code runs, and a write past index 255 in
// MakeKeyNames would stop the build.
constexpr std::array<std::string_view, 256> kKeyNames = MakeKeyNames();

// The length is tested first so that a text shorter than the prefix is rejected. A text equal to
// the prefix matches, which leaves the parser an empty rest.
bool StartsWithAsciiNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text::SameTextAscii(text.substr(0, prefix.size()), prefix);
}

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
// pass for ASCII. An empty text counts as ASCII.
bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

TShortCut ShortCut(std::uint16_t Key, TShiftState Shift) {
  // A larger key could run into the modifier bits: 0x2041 would read as Shift plus 0x41, the A
  // key.
  if (Key > 0xFF) return 0;
  TShortCut result = Key;
  // Each modifier has a bit of its own above the key byte, so the flags combine freely: F12 (0x7B)
  // with Shift and Ctrl gives 0x7B + 0x2000 + 0x4000 = 0x607B.
  if (Shift.Contains(ShiftFlag::ssShift)) result |= scShift;
  if (Shift.Contains(ShiftFlag::ssCtrl)) result |= scCtrl;
  if (Shift.Contains(ShiftFlag::ssAlt)) result |= scAlt;
  return result;
}

// An 8-bit key covers exactly the 256 entries, so no index can fall outside the table.
std::string_view KeyName(std::uint8_t Key) { return kKeyNames[Key]; }

void AppendShortCutText(std::string& Text, TShortCut Value) {
  // The mask drops the modifier bits, so 0x607B looks up 0x7B and finds "F12".
  const std::string_view name = KeyName(static_cast<std::uint8_t>(Value & 0xFF));
  // Tested before anything is appended, so that Text stays untouched for a nameless key. Otherwise
  // 0x4010 would leave a dangling "Ctrl+".
  if (name.empty()) return;
  if (Value & scShift) Text += kMenuKeyShift;
  if (Value & scCtrl) Text += kMenuKeyCtrl;
  if (Value & scAlt) Text += kMenuKeyAlt;
  Text += name;
}

std::string ShortCutToText(TShortCut Value) {
  std::string result;
  AppendShortCutText(result, Value);
  return result;
}

TShortCut TextToShortCut(std::string_view Text) {
  TShortCut modifiers = 0;
  // Each round removes one prefix, so the modifiers may come in any order and a repeated one
  // changes nothing. "alt+^a" collects 0x8000 and 0x4000, leaves "a" and ends as 0xC041. The loop
  // ends because every round that continues shortens Text.
  for (;;) {
    if (StartsWithAsciiNoCase(Text, kMenuKeyShift)) {
      modifiers |= scShift;
      Text.remove_prefix(kMenuKeyShift.size());
    } else if (StartsWithAsciiNoCase(Text, "^")) {
      modifiers |= scCtrl;
      Text.remove_prefix(1);
    } else if (StartsWithAsciiNoCase(Text, kMenuKeyCtrl)) {
      modifiers |= scCtrl;
      Text.remove_prefix(kMenuKeyCtrl.size());
    } else if (StartsWithAsciiNoCase(Text, kMenuKeyAlt)) {
      modifiers |= scAlt;
      Text.remove_prefix(kMenuKeyAlt.size());
    } else {
      break;
    }
  }
  // A text of modifiers alone, such as "Ctrl+", names no key, so the collected flags are dropped.
  if (Text.empty()) return 0;
  // Names are ASCII: an ASCII rest compares letter by letter; any other rest is folded once (so that, say,
  // a Unicode letter whose folding is ASCII still finds its key).
  const bool ascii = IsAscii(Text);
  const std::string folded = ascii ? std::string() : text::FoldCase(Text);
  // The counter is wider than a byte because the last code is 0xFF: an 8-bit counter would wrap to
  // 0 and the loop would not end.
  for (unsigned key = 8; key <= 0xFF; ++key) {
    const std::string_view name = kKeyNames[key];
    if (name.empty()) continue;
    // Text is already folded on the second path, so the name is lowered to match it. The ASCII
    // path compares directly and builds no string per key.
    const bool same = ascii ? text::SameTextAscii(Text, name) : folded == text::AsciiLower(name);
    if (same) return static_cast<TShortCut>(key | modifiers);
  }
  // An unknown name gives 0 even if modifiers were read before it, so a caller does not receive
  // modifier bits without a key.
  return 0;
}

}  // namespace quarn::platform::keys
