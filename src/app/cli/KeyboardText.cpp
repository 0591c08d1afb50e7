#include "app/cli/KeyboardText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/keys/ShortCutText.h"

namespace quarn::app {
namespace {

using shortcut::view::KeyCap;
using shortcut::view::KeyState;
using shortcut::view::MappedKey;

// Each block of the keyboard has a scale of its own, so that the whole fits 80 columns and the navigation
// block's and the pad's three-letter labels fit their caps: main block (15 units) at 3.25 columns a unit,
// navigation block (3) and numeric pad (4) at 4, one column between blocks.
struct Block {
  double from;  // first key unit of the block
  double scale;
  int origin;  // its first column
};
constexpr Block kBlocks[] = {{0, 3.25, 0}, {15.25, 4, 50}, {18.5, 4, 63}};

const Block& BlockOf(double x) {
  if (x >= kBlocks[2].from) return kBlocks[2];
  if (x >= kBlocks[1].from) return kBlocks[1];
  return kBlocks[0];
}

int Column(const Block& block, double x) {
  return block.origin + static_cast<int>(std::lround((x - block.from) * block.scale));
}

// Labels short enough for a cap of a few columns.
std::string TextLabel(std::string_view label) {
  static const std::map<std::string_view, std::string_view> kShort = {
      {"Scroll Lock", "Scr"}, {"PrtSc", "Prt"},     {"Pause", "Pau"}, {"Caps Lock", "Caps"},
      {"Num Lock", "Num"},    {"Num Enter", "Ent"}, {"BkSp", "Bksp"}, {"Home", "Hom"},
      {"PgUp", "PgU"},        {"PgDn", "PgD"},      {"Up", "^"},      {"Down", "v"},
      {"Left", "<"},          {"Right", ">"},       {"Menu", "Mnu"}};
  if (const auto it = kShort.find(label); it != kShort.end()) return std::string(it->second);
  if (label.starts_with("Num ")) return std::string(label.substr(4));
  return std::string(label);
}

const char* Colour(std::optional<KeyState> state) {
  if (!state) return "\x1b[2m";  // not examined: dim
  switch (*state) {
    case KeyState::Free: return "\x1b[32m";
    case KeyState::Taken: return "\x1b[34m";
    case KeyState::Clash: return "\x1b[1;31m";
    case KeyState::OsHeld: return "\x1b[35m";
    case KeyState::ChordPrefix: return "\x1b[33m";
  }
  return "";
}

struct Cell {
  int start = 0, width = 0;  // the cap's columns, its trailing blank among them
  std::string label;  // empty on the lower rows of a tall cap
  std::optional<KeyState> state;
};

// Writes the cells of one row: the labels' line, or the bars' line.
std::string RowLine(const std::vector<Cell>& cells, bool bars, bool colour) {
  std::string line;
  int at = 0;
  for (const Cell& cell : cells) {
    line.append(static_cast<std::size_t>(std::max(0, cell.start - at)), ' ');
    at = std::max(at, cell.start);
    const auto inner = static_cast<std::size_t>(cell.width - 1);
    std::string text =
        bars ? std::string(inner, cell.state ? KeyStateCharacter(*cell.state) : ' ') : cell.label.substr(0, inner);
    text.resize(inner, ' ');
    if (colour) line += Colour(cell.state);
    line += text;
    if (colour) line += "\x1b[0m";
    line += ' ';
    at += cell.width;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

char KeyStateCharacter(KeyState state) {
  switch (state) {
    case KeyState::Free: return '-';
    case KeyState::Taken: return '#';
    case KeyState::Clash: return '!';
    case KeyState::OsHeld: return 'X';
    case KeyState::ChordPrefix: return '>';
  }
  return '?';
}

std::string KeyboardText(const shortcut::view::KeyboardMap& map, shortcut::view::KeyboardLayout layout,
                         std::size_t layer, bool colour) {
  // Each cap on the rows it spans (the pad's Enter and +, the ISO Enter span two), left to right.
  std::map<double, std::vector<const KeyCap*>> rows;
  std::vector<bool> drawn(256, false);
  for (const KeyCap& cap : shortcut::view::KeyCaps(layout)) {
    drawn[cap.virtualKey] = true;
    for (double y = cap.y; y < cap.y + cap.height - 0.01; y += 1) rows[y].push_back(&cap);
  }
  std::string out;
  const auto& info = shortcut::view::KeyboardLayers()[layer];
  out += std::string(info.name) + " layer, " + (layout == shortcut::view::KeyboardLayout::Iso ? "ISO" : "ANSI") +
         " keyboard (--layer MODIFIERS for another)\n\n";
  double previous = -1;
  for (auto& [y, caps] : rows) {
    if (previous >= 0 && y - previous > 1.01) out += '\n';
    previous = y;
    std::sort(caps.begin(), caps.end(), [](const KeyCap* a, const KeyCap* b) { return a->x < b->x; });
    std::vector<Cell> cells;
    int end = 0;
    const Block* block = nullptr;
    for (const KeyCap* cap : caps) {
      const Block& b = BlockOf(cap->x);
      if (&b != block) {
        block = &b;
        end = b.origin;
      }
      Cell cell;
      cell.start = std::max(Column(b, cap->x), end);
      if (cap->y == y) cell.label = TextLabel(cap->label);
      // A cap too narrow for a label of three gives way to the right, within its block; longer labels are cut.
      cell.width = std::max(Column(b, cap->x + cap->width) - cell.start,
                            static_cast<int>(std::min<std::size_t>(cell.label.size(), 3)) + 1);
      if (const MappedKey* key = map.Find(layer, cap->virtualKey)) cell.state = key->state;
      end = cell.start + cell.width;
      cells.push_back(std::move(cell));
    }
    out += RowLine(cells, false, colour) + '\n';
    out += RowLine(cells, true, colour) + '\n';
  }
  out += '\n';
  std::string missing;
  for (const MappedKey& key : map.Layer(layer)) {
    if (key.state != KeyState::Free && !drawn[key.virtualKey])
      missing += (missing.empty() ? "" : ", ") + platform::keys::ShortCutToText(key.shortcut);
  }
  if (!missing.empty()) out += "Taken, not on this keyboard: " + missing + "\n";
  // The legend with the layer's counts, three states to a line.
  std::size_t shown = 0;
  for (const KeyState state : shortcut::view::kKeyStates) {
    std::string mark(1, KeyStateCharacter(state));
    if (colour) mark = Colour(state) + mark + "\x1b[0m";
    std::string count = std::to_string(map.Count(layer, state));
    count.insert(0, count.size() < 3 ? 3 - count.size() : 0, ' ');
    std::string entry = count + " " + std::string(shortcut::view::KeyStateLabel(state));
    if (shown % 3 != 2) entry.resize(std::max<std::size_t>(entry.size(), 16), ' ');
    out += mark + " " + entry + (shown % 3 == 2 ? "\n" : "  ");
    ++shown;
  }
  if (shown % 3 != 0) {
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
  }
  out += "No bar: not examined (modifiers, locks, Windows keys).\nWho holds a key, and what else: vindra lookup KEY\n";
  return out;
}

}  // namespace quarn::app
