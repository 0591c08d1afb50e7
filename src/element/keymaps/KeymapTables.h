#pragma once
// The fixed shortcut tables of the IDE's editor keymaps, in the order the IDE documents them.
#include <span>
#include <string_view>

namespace quarn::shortcut::element::keymaps {

// One row: its primary key and, for a two-key row, its second key, in the notation of KeyNotation.h
// (Secondary is empty for a one-key row); the details text and the description (mostly empty), exactly as
// they are shown.
struct TKeymapRow {
  std::string_view Primary;
  std::string_view Secondary;
  std::string_view Details;
  std::string_view Description;
};

std::span<const TKeymapRow> BriefTable();
std::span<const TKeymapRow> ClassicTable();
std::span<const TKeymapRow> DefaultTable();
std::span<const TKeymapRow> EpsilonTable();
std::span<const TKeymapRow> VisualBasicTable();
std::span<const TKeymapRow> VisualStudioTable();

}  // namespace quarn::shortcut::element::keymaps
