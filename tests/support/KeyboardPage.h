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
      auto c = static_cast<std::uint32_t>(std::stoul(std::string(entity.substr(1))));
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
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

// The text of the first element `<open ...>...</close>` at or after `from`, within `limit`.
inline std::string InnerText(std::string_view html, std::string_view open, std::string_view close) {
  const std::size_t at = html.find(open);
  if (at == std::string_view::npos) return {};
  const std::size_t start = html.find('>', at) + 1;
  return UnescapeHtml(html.substr(start, html.find(close, start) - start));
}

// One owner as the table names it: element, details, primary, secondary.
using PageOwner = std::tuple<std::string, std::string, int, int>;

struct PageCap {
  std::string state;  // the class after "key": free, taken, clash, os, prefix, unexamined
  int virtualKey = 0;
  int shortcut = -1;  // -1 for a cap without one (not examined)
  std::string title;
};

struct PageLayer {
  std::string id;
  int modifiers = 0;
  std::vector<PageCap> caps;
  std::map<int, std::string> tableStates;  // shortcut -> the row's class
  std::map<int, std::multiset<std::tuple<std::string, std::string, std::string>>>
      tableOwners;  // combination, element, details
};

inline std::vector<PageLayer> ParseKeyboardPage(const std::string& html) {
  std::vector<PageLayer> layers;
  for (std::size_t at = html.find("<section class=\"layer\""); at != std::string::npos;
       at = html.find("<section class=\"layer\"", at + 1)) {
    const std::size_t end = html.find("</section>", at);
    const std::string_view section(html.data() + at, end - at);
    PageLayer layer;
    const std::string_view start = section.substr(0, section.find('>'));
    layer.id = Attribute(start, "id");
    layer.modifiers = std::stoi(Attribute(start, "data-modifiers"));
    for (std::size_t g = section.find("<g class=\"key "); g != std::string_view::npos;
         g = section.find("<g class=\"key ", g + 1)) {
      const std::string_view tag = section.substr(g, section.find('>', g) - g);
      PageCap cap;
      const std::string classes = Attribute(tag, "class");
      cap.state = classes.substr(4, classes.find(' ', 4) - 4);
      cap.virtualKey = std::stoi(Attribute(tag, "data-vk"));
      const std::string shortcut = Attribute(tag, "data-shortcut");
      if (!shortcut.empty()) cap.shortcut = std::stoi(shortcut);
      cap.title = InnerText(section.substr(g, section.find("</g>", g) - g), "<title", "</title>");
      layer.caps.push_back(std::move(cap));
    }
    for (std::size_t tr = section.find("<tr class=\""); tr != std::string_view::npos;
         tr = section.find("<tr class=\"", tr + 1)) {
      const std::string_view row = section.substr(tr, section.find("</tr>", tr) - tr);
      const std::string_view tag = row.substr(0, row.find('>'));
      const int shortcut = std::stoi(Attribute(tag, "data-shortcut"));
      layer.tableStates[shortcut] = Attribute(tag, "class");
      layer.tableOwners[shortcut].insert({InnerText(row, "<td class=\"combination\"", "</td>"),
                                          InnerText(row, "<td class=\"element\"", "</td>"),
                                          InnerText(row, "<td class=\"details\"", "</td>")});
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
