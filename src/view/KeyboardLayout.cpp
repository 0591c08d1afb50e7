#include "view/KeyboardLayout.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace quarn::shortcut::view {
namespace {

// Rows at y 0 (function row), 1.5 to 5.5 (main block); the navigation block from x 15.25, the numeric pad
// from x 18.5. The ISO block differs in its Enter (two rows high), the key left of it and the extra key beside
// the left Shift (VK_OEM_102, which the matrix does not examine).

// The function row, the number row and the letters of the Tab row.
constexpr KeyCap kTopRows[] = {
    {0, 0, 1, 1, "Esc", 0x1B},       {2, 0, 1, 1, "F1", 0x70},        {3, 0, 1, 1, "F2", 0x71},
    {4, 0, 1, 1, "F3", 0x72},        {5, 0, 1, 1, "F4", 0x73},        {6.5, 0, 1, 1, "F5", 0x74},
    {7.5, 0, 1, 1, "F6", 0x75},      {8.5, 0, 1, 1, "F7", 0x76},      {9.5, 0, 1, 1, "F8", 0x77},
    {11, 0, 1, 1, "F9", 0x78},       {12, 0, 1, 1, "F10", 0x79},      {13, 0, 1, 1, "F11", 0x7A},
    {14, 0, 1, 1, "F12", 0x7B},      {15.25, 0, 1, 1, "PrtSc", 0x2C}, {16.25, 0, 1, 1, "Scroll Lock", 0x91},
    {17.25, 0, 1, 1, "Pause", 0x13}, {0, 1.5, 1, 1, "`", 0xC0},       {1, 1.5, 1, 1, "1", 0x31},
    {2, 1.5, 1, 1, "2", 0x32},       {3, 1.5, 1, 1, "3", 0x33},       {4, 1.5, 1, 1, "4", 0x34},
    {5, 1.5, 1, 1, "5", 0x35},       {6, 1.5, 1, 1, "6", 0x36},       {7, 1.5, 1, 1, "7", 0x37},
    {8, 1.5, 1, 1, "8", 0x38},       {9, 1.5, 1, 1, "9", 0x39},       {10, 1.5, 1, 1, "0", 0x30},
    {11, 1.5, 1, 1, "-", 0xBD},      {12, 1.5, 1, 1, "=", 0xBB},      {13, 1.5, 2, 1, "BkSp", 0x08},
    {0, 2.5, 1.5, 1, "Tab", 0x09},   {1.5, 2.5, 1, 1, "Q", 0x51},     {2.5, 2.5, 1, 1, "W", 0x57},
    {3.5, 2.5, 1, 1, "E", 0x45},     {4.5, 2.5, 1, 1, "R", 0x52},     {5.5, 2.5, 1, 1, "T", 0x54},
    {6.5, 2.5, 1, 1, "Y", 0x59},     {7.5, 2.5, 1, 1, "U", 0x55},     {8.5, 2.5, 1, 1, "I", 0x49},
    {9.5, 2.5, 1, 1, "O", 0x4F},     {10.5, 2.5, 1, 1, "P", 0x50},    {11.5, 2.5, 1, 1, "[", 0xDB},
    {12.5, 2.5, 1, 1, "]", 0xDD},
};

constexpr KeyCap kAnsiTabRowEnd[] = {
    {13.5, 2.5, 1.5, 1, "\\", 0xDC},
};
constexpr KeyCap kIsoTabRowEnd[] = {
    {13.75, 2.5, 1.25, 2, "Enter", 0x0D},  // the lower, narrower part of its L shape
};

// The home row from Caps Lock.
constexpr KeyCap kHomeRow[] = {
    {0, 3.5, 1.75, 1, "Caps Lock", 0x14}, {1.75, 3.5, 1, 1, "A", 0x41},  {2.75, 3.5, 1, 1, "S", 0x53},
    {3.75, 3.5, 1, 1, "D", 0x44},         {4.75, 3.5, 1, 1, "F", 0x46},  {5.75, 3.5, 1, 1, "G", 0x47},
    {6.75, 3.5, 1, 1, "H", 0x48},         {7.75, 3.5, 1, 1, "J", 0x4A},  {8.75, 3.5, 1, 1, "K", 0x4B},
    {9.75, 3.5, 1, 1, "L", 0x4C},         {10.75, 3.5, 1, 1, ";", 0xBA}, {11.75, 3.5, 1, 1, "'", 0xDE},
};

constexpr KeyCap kAnsiHomeRowEndAndShift[] = {
    {12.75, 3.5, 2.25, 1, "Enter", 0x0D},
    {0, 4.5, 2.25, 1, "Shift", 0x10},
};
constexpr KeyCap kIsoHomeRowEndAndShift[] = {
    {12.75, 3.5, 1, 1, "#", 0xDC},
    {0, 4.5, 1.25, 1, "Shift", 0x10},
    {1.25, 4.5, 1, 1, "\\", 0xE2},
};

// The rest of the Shift row, the bottom row, the navigation block and the numeric pad.
constexpr KeyCap kBottomRows[] = {
    {2.25, 4.5, 1, 1, "Z", 0x5A},        {3.25, 4.5, 1, 1, "X", 0x58},         {4.25, 4.5, 1, 1, "C", 0x43},
    {5.25, 4.5, 1, 1, "V", 0x56},        {6.25, 4.5, 1, 1, "B", 0x42},         {7.25, 4.5, 1, 1, "N", 0x4E},
    {8.25, 4.5, 1, 1, "M", 0x4D},        {9.25, 4.5, 1, 1, ",", 0xBC},         {10.25, 4.5, 1, 1, ".", 0xBE},
    {11.25, 4.5, 1, 1, "/", 0xBF},       {12.25, 4.5, 2.75, 1, "Shift", 0x10}, {0, 5.5, 1.25, 1, "Ctrl", 0x11},
    {1.25, 5.5, 1.25, 1, "Win", 0x5B},   {2.5, 5.5, 1.25, 1, "Alt", 0x12},     {3.75, 5.5, 6.25, 1, "Space", 0x20},
    {10, 5.5, 1.25, 1, "Alt", 0x12},     {11.25, 5.5, 1.25, 1, "Win", 0x5C},   {12.5, 5.5, 1.25, 1, "Menu", 0x5D},
    {13.75, 5.5, 1.25, 1, "Ctrl", 0x11}, {15.25, 1.5, 1, 1, "Ins", 0x2D},      {16.25, 1.5, 1, 1, "Home", 0x24},
    {17.25, 1.5, 1, 1, "PgUp", 0x21},    {15.25, 2.5, 1, 1, "Del", 0x2E},      {16.25, 2.5, 1, 1, "End", 0x23},
    {17.25, 2.5, 1, 1, "PgDn", 0x22},    {16.25, 4.5, 1, 1, "Up", 0x26},       {15.25, 5.5, 1, 1, "Left", 0x25},
    {16.25, 5.5, 1, 1, "Down", 0x28},    {17.25, 5.5, 1, 1, "Right", 0x27},    {18.5, 1.5, 1, 1, "Num Lock", 0x90},
    {19.5, 1.5, 1, 1, "Num /", 0x6F},    {20.5, 1.5, 1, 1, "Num *", 0x6A},     {21.5, 1.5, 1, 1, "Num -", 0x6D},
    {18.5, 2.5, 1, 1, "Num 7", 0x67},    {19.5, 2.5, 1, 1, "Num 8", 0x68},     {20.5, 2.5, 1, 1, "Num 9", 0x69},
    {21.5, 2.5, 1, 2, "Num +", 0x6B},    {18.5, 3.5, 1, 1, "Num 4", 0x64},     {19.5, 3.5, 1, 1, "Num 5", 0x65},
    {20.5, 3.5, 1, 1, "Num 6", 0x66},    {18.5, 4.5, 1, 1, "Num 1", 0x61},     {19.5, 4.5, 1, 1, "Num 2", 0x62},
    {20.5, 4.5, 1, 1, "Num 3", 0x63},    {21.5, 4.5, 1, 2, "Num Enter", 0x0D}, {18.5, 5.5, 2, 1, "Num 0", 0x60},
    {20.5, 5.5, 1, 1, "Num .", 0x6E},
};

// The parts in drawing order, joined at compile time.
template <std::size_t... N>
constexpr std::array<KeyCap, (N + ...)> Join(const KeyCap (&... parts)[N]) {
  std::array<KeyCap, (N + ...)> all{};
  std::size_t at = 0;
  ((std::copy(std::begin(parts), std::end(parts), all.begin() + at), at += N), ...);
  return all;
}

constexpr auto kAnsi = Join(kTopRows, kAnsiTabRowEnd, kHomeRow, kAnsiHomeRowEndAndShift, kBottomRows);
constexpr auto kIso = Join(kTopRows, kIsoTabRowEnd, kHomeRow, kIsoHomeRowEndAndShift, kBottomRows);

}  // namespace

std::optional<KeyboardLayout> KeyboardLayoutFromName(std::string_view name) {
  if (name == "ansi") return KeyboardLayout::Ansi;
  if (name == "iso") return KeyboardLayout::Iso;
  return std::nullopt;
}

std::span<const KeyCap> KeyCaps(KeyboardLayout layout) {
  return layout == KeyboardLayout::Iso ? std::span<const KeyCap>(kIso) : std::span<const KeyCap>(kAnsi);
}

}  // namespace quarn::shortcut::view
