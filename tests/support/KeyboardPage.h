#pragma once
// Reads a written keyboard map page back as data, and works out what it should say from `vindra list --json`
// and `vindra conflicts --json` alone, for tests that hold the two against each other.
#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/keys/ShortCutText.h"
#include "platform/text/Text.h"

namespace quarn::test {

// The page's character references and entities back to UTF-8 text.
inline std::string UnescapeHtml(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t end = text.find(';', i);
    const std::string_view entity = text.substr(i + 1, end - i - 1);
    i = end;
    if (entity == "amp")
      out += '&';
    else if (entity == "lt")
      out += '<';
    else if (entity == "gt")
      out += '>';
    else if (entity == "quot")
      out += '"';
    else if (!entity.empty() && entity[0] == '#') {
      quarn::platform::text::AppendUtf8(out, static_cast<char32_t>(std::stoul(std::string(entity.substr(1)))));
    } else {
      out += "&" + std::string(entity) + ";";
    }
  }
  return out;
}

// The value of attribute `name` in the start tag `tag`; empty when it has none.
inline std::string Attribute(std::string_view tag, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  const std::size_t start = at + key.size();
  return std::string(tag.substr(start, tag.find('"', start) - start));
}

// The text of the first element `<open ...>...</close>` in `html`, its entities undone.
inline std::string InnerText(std::string_view html, std::string_view open, std::string_view close) {
  const std::size_t at = html.find(open);
  if (at == std::string_view::npos) return {};
  const std::size_t start = html.find('>', at) + 1;
  return UnescapeHtml(html.substr(start, html.find(close, start) - start));
}

// One owner as the table names it: element, details, primary, secondary.
using PageOwner = std::tuple<std::string, std::string, int, int>;

struct PageCap {
  std::string state;  // free, taken, clash, os, prefix, unexamined
  int virtualKey = 0;
  int shortcut = -1;  // the combination the tooltip names; -1 for a cap without one (not examined)
  std::string title;
};

struct PageLayer {
  std::string id;
  int modifiers = 0;
  std::vector<PageCap> caps;
  std::map<int, std::string> tableStates;  // shortcut -> the state of its rows
  std::map<int, std::multiset<std::tuple<std::string, std::string, std::string>>>
      tableOwners;  // combination, element, details
};

// The state a class of the page names: a cap's (none: free) or a table row group's.
inline std::string PageState(std::string_view pageClass) {
  static const std::map<std::string, std::string, std::less<>> states = {
      {"", "free"}, {"f", "free"},   {"t", "taken"},      {"c", "clash"},
      {"o", "os"},  {"p", "prefix"}, {"u", "unexamined"}, {"u d", "unexamined"}};
  const auto it = states.find(pageClass);
  return it == states.end() ? "unknown class '" + std::string(pageClass) + "'" : it->second;
}

// The texts of the cells of a row, in order. A cell ends where the next cell, row or group starts, or at an
// end tag of the table's (the page leaves the optional ones out).
inline std::vector<std::string> CellTexts(std::string_view row) {
  std::vector<std::string> cells;
  for (std::size_t td = row.find("<td"); td != std::string_view::npos; td = row.find("<td", td + 1)) {
    const std::size_t start = row.find('>', td) + 1;
    std::size_t end = start;
    while (end < row.size() && !(row.compare(end, 2, "<t") == 0 || row.compare(end, 3, "</t") == 0)) ++end;
    std::string text(row.substr(start, end - start));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    cells.push_back(UnescapeHtml(text));
  }
  return cells;
}

// The places of the caps, drawn once for all layers: their ids ("k12") and the virtual keys they send.
inline std::map<std::string, int> CapPlaces(std::string_view html) {
  std::map<std::string, int> places;
  for (std::size_t g = html.find("<g id=\"k"); g != std::string_view::npos; g = html.find("<g id=\"k", g + 1)) {
    const std::string_view tag = html.substr(g, html.find('>', g) - g);
    places["#" + Attribute(tag, "id")] = std::stoi(Attribute(tag, "data-vk"));
  }
  return places;
}

inline std::vector<PageLayer> ParseKeyboardPage(const std::string& html) {
  const std::map<std::string, int> places = CapPlaces(html);
  std::vector<PageLayer> layers;
  for (std::size_t at = html.find("<section class=\"layer\""); at != std::string::npos;
       at = html.find("<section class=\"layer\"", at + 1)) {
    const std::size_t end = html.find("</section>", at);
    const std::string_view section(html.data() + at, end - at);
    PageLayer layer;
    const std::string_view start = section.substr(0, section.find('>'));
    layer.id = Attribute(start, "id");
    layer.modifiers = std::stoi(Attribute(start, "data-modifiers"));
    // A cap is a use of its place, of its state's class, with its tooltip.
    const std::size_t drawing = section.find("<svg class=\"keyboard\"");
    const std::string_view keyboard = section.substr(drawing, section.find("</svg>", drawing) - drawing);
    for (std::size_t u = keyboard.find("<use "); u != std::string_view::npos; u = keyboard.find("<use ", u + 1)) {
      const std::string_view tag = keyboard.substr(u, keyboard.find('>', u) - u);
      PageCap cap;
      cap.state = PageState(Attribute(tag, "class"));
      const auto place = places.find(Attribute(tag, "href"));
      cap.virtualKey = place == places.end() ? -1 : place->second;
      cap.title = InnerText(keyboard.substr(u, keyboard.find("</use>", u) - u), "<title", "</title>");
      if (cap.state != "unexamined")
        cap.shortcut = platform::keys::TextToShortCut(cap.title.substr(0, cap.title.find(": ")));
      layer.caps.push_back(std::move(cap));
    }
    // A taken key is a row group of its state, a row per owner: its first cell names the key, its last four
    // are the owner's combination, element, details and description.
    const std::size_t table = section.find("<table");
    const std::string_view rows = table == std::string_view::npos
                                      ? std::string_view()
                                      : section.substr(table, section.find("</table>", table) - table);
    for (std::size_t body = rows.find("<tbody "); body != std::string_view::npos;
         body = rows.find("<tbody ", body + 1)) {
      const std::string_view group = rows.substr(body, rows.find("<tbody ", body + 1) - body);
      const std::string_view tag = group.substr(0, group.find('>'));
      const auto firstRow = CellTexts(group);
      const std::string key = firstRow.empty() ? "" : firstRow.front().substr(0, firstRow.front().find(" <small>"));
      const int shortcut = platform::keys::TextToShortCut(key);
      layer.tableStates[shortcut] = PageState(Attribute(tag, "class"));
      auto& owners = layer.tableOwners[shortcut];
      for (std::size_t tr = group.find("<tr>"); tr != std::string_view::npos; tr = group.find("<tr>", tr + 1)) {
        const auto cells = CellTexts(group.substr(tr, group.find("<tr>", tr + 1) - tr));
        if (cells.size() < 4) {
          owners.insert({"a row of " + std::to_string(cells.size()) + " cells", "", ""});
          continue;
        }
        owners.insert({cells[cells.size() - 4], cells[cells.size() - 3], cells[cells.size() - 2]});
      }
    }
    layers.push_back(std::move(layer));
  }
  return layers;
}

// What the page should say of one combination, worked out from the list and the clashes.
struct ExpectedKey {
  std::string state = "free";
  std::multiset<std::tuple<std::string, std::string, std::string>> owners;  // combination, element, details
};

// By shortcut: the items of `list` whose first stroke it is, and its state. OS hot keys first, then a clash
// other than the IDE's own on that first stroke, then two-key commands, then any item.
inline std::map<int, ExpectedKey> ExpectedKeys(const nlohmann::json& list, const nlohmann::json& conflicts) {
  std::map<int, ExpectedKey> keys;
  std::map<int, std::tuple<bool, bool, bool>> holds;  // os, two-key, one-key
  for (const auto& element : list["elements"]) {
    const std::string name = element["name"];
    for (const auto& item : element["items"]) {
      const int primary = item["primary"], secondary = item["secondary"];
      std::string combination = item["primaryText"];
      if (secondary != 0) combination += ", " + item["secondaryText"].get<std::string>();
      keys[primary].owners.insert({combination, name, item["details"]});
      auto& [os, twoKey, oneKey] = holds[primary];
      if (name == "OS Registered Hot Keys")
        os = true;
      else if (secondary != 0)
        twoKey = true;
      else
        oneKey = true;
    }
  }
  std::set<int> clashing;
  for (const auto& clash : conflicts["clashes"]) {
    if (clash["kind"] == "same" || clash["kind"] == "prefix") clashing.insert(clash["shortcut"].get<int>());
  }
  for (auto& [shortcut, key] : keys) {
    const auto [os, twoKey, oneKey] = holds[shortcut];
    key.state = os ? "os" : clashing.contains(shortcut) ? "clash" : twoKey ? "prefix" : oneKey ? "taken" : "free";
  }
  return keys;
}

}  // namespace quarn::test
