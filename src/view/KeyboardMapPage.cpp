#include "view/KeyboardMapPage.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <system_error>

#include "exports/ExportFile.h"
#include "platform/LocalTime.h"
#include "platform/keys/ShortCutText.h"
#include "platform/keys/VirtualKeys.h"
#include "platform/text/Text.h"
#include "view/KeyOwners.h"
#include "view/KeyboardMapStyle.h"

namespace quarn::shortcut::view {
namespace {

constexpr double kUnit = 40;  // pixels per key unit
constexpr double kGap = 2;  // between neighbouring caps, each side

// Markup for text: & < > " as entities, line breaks as &#10;, other control characters dropped, and every
// character beyond ASCII as a character reference, so that the file says the same in any encoding that keeps
// ASCII (the export writer's Windows-1252 among them).
void PutCharacter(std::string& out, char32_t c) {
  switch (c) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    case '\n': out += "&#10;"; return;
    default: break;
  }
  if (c < 0x20 || c == 0x7F) return;
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
}

bool Plain(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x20 && u < 0x7F && c != '&' && c != '<' && c != '>' && c != '"';
}

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  // Most texts are plain ASCII: their runs of ordinary characters go over whole.
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
    while (run < text.size() && Plain(text[run])) ++run;
    out.append(text.substr(i, run - i));
    i = run;
    if (i == text.size()) break;
    if (static_cast<unsigned char>(text[i]) >= 0x80) break;  // the rest character by character
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;  // CR LF is one break
      PutCharacter(out, U'\n');
    } else {
      PutCharacter(out, static_cast<char32_t>(text[i]));
    }
    ++i;
  }
  if (i == text.size()) return out;
  const std::u16string wide = platform::text::Utf8ToUtf16(text.substr(i));
  for (std::size_t w = 0; w < wide.size(); ++w) {
    char32_t c = wide[w];
    if (c >= 0xD800 && c < 0xDC00 && w + 1 < wide.size() && wide[w + 1] >= 0xDC00 && wide[w + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[w + 1] - 0xDC00);
      ++w;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c == '\r' && w + 1 < wide.size() && wide[w + 1] == '\n') continue;
    PutCharacter(out, c == '\r' ? U'\n' : c);
  }
  return out;
}

// The drawing's coordinates are whole or half pixels: written without printf, which a thousand caps would feel.
std::string Number(double value) {
  const double tenths = value * 10;
  if (tenths == static_cast<double>(static_cast<long long>(tenths)) && value >= 0) {
    const auto whole = static_cast<long long>(tenths);
    return whole % 10 == 0 ? std::to_string(whole / 10) : std::to_string(whole / 10) + "." + std::to_string(whole % 10);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Only the states with a pattern get the rectangle that paints it.
bool HasPattern(std::string_view classes) {
  return classes.find("clash") != std::string_view::npos || classes.find(" os") != std::string_view::npos ||
         classes.find("prefix") != std::string_view::npos;
}

std::string KeyText(TShortCut shortcut) { return platform::keys::ShortCutToText(shortcut); }

// The symbol each state shows in its cap's corner, beside its colour and pattern.
std::string_view StateMark(KeyState state) {
  switch (state) {
    case KeyState::Free: return "";
    case KeyState::Taken: return "&#9679;";  // a dot
    case KeyState::Clash: return "!";
    case KeyState::OsHeld: return "&#215;";  // a cross
    case KeyState::ChordPrefix: return "&#187;";  // a double arrow: more follows
  }
  return {};
}

// Whether the cap is one of the layer's modifier keys, drawn as held down.
bool IsPressed(std::uint8_t virtualKey, TShortCut modifiers) {
  return (virtualKey == 0x10 && (modifiers & platform::keys::scShift)) ||
         (virtualKey == 0x11 && (modifiers & platform::keys::scCtrl)) ||
         (virtualKey == 0x12 && (modifiers & platform::keys::scAlt));
}

std::vector<std::string_view> LabelLines(std::string_view label) {
  // "Scroll Lock", "Num 7": two lines; a single word stays whole.
  const std::size_t space = label.find(' ');
  if (space == std::string_view::npos) return {label};
  return {label.substr(0, space), label.substr(space + 1)};
}

// The tooltip: the combination and its state, then one line per owner and per clash.
std::string Tooltip(const ClashAnalysis& analysis, const MappedKey& key) {
  std::string text = KeyText(key.shortcut) + ": " + std::string(KeyStateLabel(key.state));
  for (const ClashOwner& owner : key.owners) text += "\n" + KeyOwnerText(analysis, owner);
  for (const Clash* clash : key.clashes) {
    text += "\nClash (" + ClashKindLabel(clash->kind) + ") on " + KeyText(clash->primary);
    if (clash->secondary != 0) text += ", " + KeyText(clash->secondary);
  }
  return text;
}

void Cap(std::vector<std::string>& lines, const KeyCap& cap, const KeyboardMap& map, std::size_t layer) {
  const KeyboardLayer& modifiers = KeyboardLayers()[layer];
  const MappedKey* key = map.Find(layer, cap.virtualKey);
  const double x = cap.x * kUnit + kGap, y = cap.y * kUnit + kGap;
  const double w = cap.width * kUnit - 2 * kGap, h = cap.height * kUnit - 2 * kGap;
  std::string classes = "key ";
  std::string title;
  if (key) {
    classes += KeyStateName(key->state);
    title = Tooltip(map.Analysis(), *key);
  } else {
    classes += "unexamined";
    if (IsPressed(cap.virtualKey, modifiers.modifiers)) classes += " pressed";
    title = std::string(cap.label) + ": not examined (a modifier, lock or system key)";
  }
  std::string g = "<g class=\"" + classes + "\" data-vk=\"" + std::to_string(cap.virtualKey) + "\"";
  if (key) g += " data-shortcut=\"" + std::to_string(key->shortcut) + "\"";
  g += "><title>" + Escape(title) + "</title>";
  const std::string box = "x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(w) + "\" height=\"" +
                          Number(h) + "\" rx=\"4\"";
  g += "<rect class=\"cap\" " + box + "/>";
  if (HasPattern(classes)) g += "<rect class=\"pattern\" " + box + "/>";
  const auto labels = LabelLines(cap.label);
  const double middle = y + h / 2 + 3.5;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const double line = labels.size() == 1 ? middle : middle + (static_cast<double>(i) - 0.5) * 11;
    g += "<text x=\"" + Number(x + w / 2) + "\" y=\"" + Number(line) + "\">" + Escape(labels[i]) + "</text>";
  }
  if (key && key->state != KeyState::Free)
    g += "<text class=\"mark\" x=\"" + Number(x + w - 3) + "\" y=\"" + Number(y + 12) + "\">" +
         std::string(StateMark(key->state)) + "</text>";
  g += "</g>";
  lines.push_back(std::move(g));
}

std::string CountsText(const KeyboardMap& map, std::optional<std::size_t> layer) {
  std::string text;
  for (const KeyState state : kKeyStates) {
    const int count = layer ? map.Count(*layer, state) : map.Count(state);
    text += "<span class=\"count " + std::string(KeyStateName(state)) + "\">" + std::to_string(count) + " " +
            std::string(KeyStateLabel(state)) + "</span>";
  }
  return text;
}

// The swatches of the states, as the caps draw them.
void Legend(std::vector<std::string>& lines) {
  lines.emplace_back(
      R"(<svg class="legend" width="900" height="34" viewBox="0 0 900 34" role="img" aria-label="legend">)");
  double x = 0;
  const auto swatch = [&](const std::string& classes, std::string_view mark, std::string_view label) {
    std::string g = "<g class=\"key " + classes + "\"><rect class=\"cap\" x=\"" + Number(x + 2) +
                    "\" y=\"2\" width=\"30\" height=\"30\" rx=\"4\"/><rect class=\"pattern\" x=\"" + Number(x + 2) +
                    "\" y=\"2\" width=\"30\" height=\"30\" rx=\"4\"/>";
    if (!mark.empty())
      g += "<text class=\"mark\" x=\"" + Number(x + 29) + "\" y=\"14\">" + std::string(mark) + "</text>";
    g += "</g><text x=\"" + Number(x + 38) + "\" y=\"22\" font-size=\"12\">" + Escape(label) + "</text>";
    lines.push_back(std::move(g));
    x += 44 + 7.2 * static_cast<double>(label.size());
  };
  for (const KeyState state : kKeyStates)
    swatch(std::string(KeyStateName(state)), StateMark(state), KeyStateLabel(state));
  swatch("unexamined", "", "not examined");
  lines.emplace_back("</svg>");
}

// Patterns for the states, so that they differ without colour (in print, for colour-blind readers). Defined
// once, in a drawing that is always rendered: a pattern in a hidden layer would not paint.
void Patterns(std::vector<std::string>& lines) {
  lines.emplace_back(R"(<svg class="defs" aria-hidden="true"><defs>)");
  lines.emplace_back(
      R"svg(<pattern id="pattern-clash" width="8" height="8" patternUnits="userSpaceOnUse" patternTransform="rotate(45)"><rect width="3" height="8" fill="#b0302a" fill-opacity="0.55"/></pattern>)svg");
  lines.emplace_back(
      R"svg(<pattern id="pattern-os" width="8" height="8" patternUnits="userSpaceOnUse"><path d="M0 0L8 8M8 0L0 8" stroke="#fff" stroke-opacity="0.5" stroke-width="1.2"/></pattern>)svg");
  lines.emplace_back(
      R"svg(<pattern id="pattern-prefix" width="7" height="7" patternUnits="userSpaceOnUse"><circle cx="3.5" cy="3.5" r="1.3" fill="#8a6200" fill-opacity="0.6"/></pattern>)svg");
  lines.emplace_back("</defs></svg>");
}

// The layer's taken keys (every state but free), drawn or not, each owner on a row.
void TakenTable(std::vector<std::string>& lines, const KeyboardMap& map, std::size_t layer, KeyboardLayout layout) {
  std::vector<bool> drawn(256, false);
  for (const KeyCap& cap : KeyCaps(layout)) drawn[cap.virtualKey] = true;
  int taken = 0;
  for (const MappedKey& key : map.Layer(layer)) taken += key.state != KeyState::Free;
  const std::string name(KeyboardLayers()[layer].name);
  if (taken == 0) {
    lines.push_back("<p class=\"note\">No key is taken in this layer (" + Escape(name) + ").</p>");
    return;
  }
  lines.push_back("<table class=\"taken\"><caption>Taken keys, " + Escape(name) + ": " + std::to_string(taken) +
                  "</caption>");
  lines.emplace_back(
      "<thead><tr><th>Key</th><th>State</th><th>Combination</th><th>Element</th><th>Details</th>"
      "<th>Description / menu path</th></tr></thead>");
  lines.emplace_back("<tbody>");
  const ClashAnalysis& analysis = map.Analysis();
  for (const MappedKey& key : map.Layer(layer)) {
    if (key.state == KeyState::Free) continue;
    const std::string state(KeyStateName(key.state));
    const std::string rows = std::to_string(std::max<std::size_t>(1, key.owners.size()));
    std::string keyCell = Escape(KeyText(key.shortcut));
    if (!drawn[key.virtualKey]) keyCell += " <small>(not on this keyboard)</small>";
    std::string head = "<td class=\"key\" rowspan=\"" + rows + "\">" + keyCell + "</td><td class=\"state\" rowspan=\"" +
                       rows + "\">" + Escape(KeyStateLabel(key.state)) + "</td>";
    bool first = true;
    for (const ClashOwner& owner : key.owners) {
      const auto& item = *analysis.ItemOf(owner).item;
      std::string combination = KeyText(item.Primary());
      if (item.Secondary() != 0) combination += ", " + KeyText(item.Secondary());
      std::string row = "<tr class=\"" + state + "\" data-shortcut=\"" + std::to_string(key.shortcut) + "\">";
      if (first) row += head;
      first = false;
      std::string details = item.Details();
      if (!analysis.ItemOf(owner).active) details += " (switched off)";
      row += "<td class=\"combination\">" + Escape(combination) + "</td><td class=\"element\">" +
             Escape(analysis.SourceOf(owner).name) + "</td><td class=\"details\">" + Escape(details) +
             "</td><td class=\"description\">" + Escape(item.Description()) + "</td></tr>";
      lines.push_back(std::move(row));
    }
  }
  lines.emplace_back("</tbody></table>");
}

}  // namespace

std::string TodaysDate() {
  const std::time_t now = std::time(nullptr);
  const std::tm local = platform::LocalTime(now);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

KeyboardMapEnvironment KeyboardMapEnvironmentOf(repository::IToolsApiRepository* toolsApi,
                                                const ClashAnalysis& analysis, std::string date) {
  KeyboardMapEnvironment environment;
  environment.date = std::move(date);
  environment.ide = "none (no IDE services)";
  environment.baseKey = "none";
  if (toolsApi) {
    environment.ide = "BDS " + std::to_string(toolsApi->GetBDSVersion()) + " (package version " +
                      std::to_string(toolsApi->GetPackageVersion()) + ")";
    std::string baseKey;
    if (toolsApi->GetBaseRegistryKey(baseKey) && !baseKey.empty())
      environment.baseKey = "HKEY_CURRENT_USER\\" + baseKey;
  }
  environment.keymap = "none";
  for (const ClashSource& source : analysis.Sources())
    if (source.role == SourceRole::EditorKeymap) environment.keymap = source.name;
  return environment;
}

std::vector<std::string> KeyboardMapPageLines(const KeyboardMap& map, KeyboardLayout layout,
                                              const KeyboardMapEnvironment& environment) {
  std::vector<std::string> lines;
  const auto& layers = KeyboardLayers();
  const std::string layoutName = layout == KeyboardLayout::Iso ? "ISO" : "ANSI";
  lines.emplace_back("<!DOCTYPE html>");
  lines.emplace_back("<html lang=\"en\">");
  lines.emplace_back("<head>");
  lines.emplace_back("<meta charset=\"windows-1252\">");
  // The page runs no script and fetches nothing, and says so to the browser: none could run, nothing be loaded.
  lines.emplace_back(
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">");
  lines.emplace_back("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
  lines.emplace_back("<title>Keyboard map: " + Escape(environment.keymap) + ", " + Escape(environment.date) +
                     "</title>");
  lines.emplace_back("<style>");
  for (std::size_t start = 0; start <= kKeyboardMapStyle.size();) {
    const std::size_t end = std::min(kKeyboardMapStyle.find('\n', start), kKeyboardMapStyle.size());
    lines.emplace_back(kKeyboardMapStyle.substr(start, end - start));
    start = end + 1;
  }
  lines.emplace_back("</style>");
  lines.emplace_back("</head>");
  lines.emplace_back("<body>");
  Patterns(lines);
  lines.emplace_back("<header>");
  lines.emplace_back("<h1>Keyboard map of the known shortcuts</h1>");
  lines.emplace_back("<dl class=\"environment\">");
  lines.push_back("<dt>IDE</dt><dd class=\"ide\">" + Escape(environment.ide) + "</dd>");
  lines.push_back("<dt>Base key</dt><dd class=\"base-key\">" + Escape(environment.baseKey) + "</dd>");
  lines.push_back("<dt>Active keymap</dt><dd class=\"keymap\">" + Escape(environment.keymap) + "</dd>");
  lines.push_back("<dt>Date</dt><dd class=\"date\">" + Escape(environment.date) + "</dd>");
  lines.push_back("<dt>Layout</dt><dd class=\"layout\">" + layoutName + "</dd>");
  lines.emplace_back("</dl>");
  const std::size_t examined = map.Layer(0).size();
  lines.push_back("<p class=\"counts\">" + std::to_string(examined * layers.size()) + " combinations (" +
                  std::to_string(examined) + " keys &#215; " + std::to_string(layers.size()) +
                  " modifier combinations): " + CountsText(map, std::nullopt) + "</p>");
  Legend(lines);
  lines.emplace_back("<nav class=\"layers\">");
  for (const KeyboardLayer& layer : layers)
    lines.push_back("<a href=\"#layer-" + std::string(layer.id) + "\">" + Escape(layer.name) + "</a>");
  lines.emplace_back("</nav>");
  lines.emplace_back("</header>");
  lines.emplace_back("<main>");
  const std::string width = Number(kKeyboardWidth * kUnit), height = Number(kKeyboardHeight * kUnit);
  for (std::size_t l = 0; l < layers.size(); ++l) {
    const KeyboardLayer& layer = layers[l];
    lines.push_back("<section class=\"layer\" id=\"layer-" + std::string(layer.id) + "\" data-modifiers=\"" +
                    std::to_string(layer.modifiers) + "\">");
    lines.push_back("<h2>" + Escape(layer.name) + "</h2>");
    lines.push_back("<p class=\"counts\">" + CountsText(map, l) + "</p>");
    lines.push_back("<svg class=\"keyboard\" width=\"" + width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width +
                    " " + height + "\" role=\"img\" aria-label=\"" + Escape(layer.name) + " layer, " + layoutName +
                    " keyboard\">");
    for (const KeyCap& cap : KeyCaps(layout)) Cap(lines, cap, map, l);
    lines.emplace_back("</svg>");
    TakenTable(lines, map, l, layout);
    lines.emplace_back("</section>");
  }
  lines.emplace_back("</main>");
  lines.emplace_back(
      "<p class=\"note\">Hover a key for its owners. Keys drawn grey with a dashed edge (the modifiers, "
      "locks, Windows and menu keys) are not examined. Printed, the page shows every layer.</p>");
  lines.emplace_back("</body>");
  lines.emplace_back("</html>");
  return lines;
}

bool WriteKeyboardMapPage(const std::string& fileName, const std::vector<std::string>& lines) {
  auto file = exports::TExportFile::Create(fileName);
  if (!file) return false;
  for (const std::string& line : lines) file->WriteLine(line);
  file->Commit();
  return true;
}

}  // namespace quarn::shortcut::view
