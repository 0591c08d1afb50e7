#pragma once
// An element's items as rows that compare and print whole, for expectations written as tables.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/IShortCutList.h"
#include "platform/keys/ShortCutText.h"

namespace quarn::test {

struct Row {
  std::string details;
  platform::TShortCut primary = 0;
  platform::TShortCut secondary = 0;
  std::string description;
  bool operator==(const Row&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Row& r) {
    os << "{" << r.details << ", " << platform::keys::ShortCutToText(r.primary) << " ($" << std::hex << r.primary;
    if (r.secondary != 0) os << "), " << platform::keys::ShortCutToText(r.secondary) << " ($" << r.secondary;
    return os << std::dec << "), " << r.description << "}";
  }
};

inline std::vector<Row> Rows(const shortcut::core::IShortCutList& element) {
  std::vector<Row> rows;
  for (int i = 0; i < element.Count(); ++i) {
    const auto item = element.GetShortCut(i);
    rows.push_back({item->Details(), item->Primary(), item->Secondary(), item->Description()});
  }
  return rows;
}

// The first item with that details text, as a row; nullopt when the element has none.
inline std::optional<Row> RowOf(const shortcut::core::IShortCutList& element, const std::string& details) {
  for (const Row& row : Rows(element)) {
    if (row.details == details) return row;
  }
  return std::nullopt;
}

// The main key of the first item with that details text.
inline std::optional<platform::TShortCut> KeyOf(const shortcut::core::IShortCutList& element,
                                                const std::string& details) {
  const auto row = RowOf(element, details);
  return row ? std::optional<platform::TShortCut>(row->primary) : std::nullopt;
}

inline std::vector<std::string> DetailsOf(const shortcut::core::IShortCutList& element) {
  std::vector<std::string> details;
  for (const Row& row : Rows(element)) details.push_back(row.details);
  return details;
}

// An item's details and main key, for expectations that need no more.
struct Item {
  std::string details;
  platform::TShortCut primary = 0;
  bool operator==(const Item&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Item& item) {
    return os << "{\"" << item.details << "\", " << platform::keys::ShortCutToText(item.primary) << " ($" << std::hex
              << item.primary << std::dec << ")}";
  }
};

inline std::vector<Item> Items(const shortcut::core::IShortCutList& element) {
  std::vector<Item> items;
  for (int i = 0; i < element.Count(); ++i) {
    const auto item = element.GetShortCut(i);
    items.push_back({item->Details(), item->Primary()});
  }
  return items;
}

}  // namespace quarn::test
