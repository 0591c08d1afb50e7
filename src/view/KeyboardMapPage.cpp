#include "view/KeyboardMapPage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "exports/ExportFile.h"
#include "platform/LocalTime.h"
#include "platform/keys/ShortCutText.h"
#include "platform/text/Text.h"
#include "view/KeyOwners.h"
#include "view/KeyboardMapStyle.h"

namespace quarn::shortcut::view {
namespace {

constexpr double kUnit = 40;  // pixels per key unit
constexpr double kGap = 2;  // between neighbouring caps, each side
constexpr double kBaseline = 3.5;  // a one-line label's baseline below the middle of its cap
constexpr std::string_view kEol = "\r\n";

// The characters that stand for themselves in the page's text and attribute values.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[c] = c != '&' && c != '<' && c != '>' && c != '"';
  return plain;
}();
bool Plain(char c) { return kPlain[static_cast<unsigned char>(c)]; }

// The page as it grows, in one buffer: markup goes in as it is, text escaped on the way in. The buffer has
// room for the page from the start, so an append is a copy, and the page is thousands of them.
class Markup {
public:
  explicit Markup(std::size_t capacity) : out_(capacity, '\0') {}

  Markup& operator<<(std::string_view markup) {
    Put(markup.data(), markup.size());
    return *this;
  }
  // The drawing's coordinates are whole or half pixels: written as such, shortest; any other value as
  // to_chars writes it.
  Markup& Number(double value) {
    const double halves = value * 2;
    if (halves == static_cast<double>(static_cast<long long>(halves)) && value > -1e15 && value < 1e15) {
      const auto whole = static_cast<long long>(halves);
      if (whole < 0 && whole % 2 != 0 && whole / 2 == 0) Put("-", 1);  // -0.5: no "-0" to carry the sign
      Int(whole / 2);
      if (whole % 2 != 0) Put(".5", 2);
      return *this;
    }
    char* at = Room(32);
    size_ = static_cast<std::size_t>(std::to_chars(at, at + 32, value).ptr - out_.data());
    return *this;
  }
  Markup& Int(long long value) {
    char* at = Room(24);
    size_ = static_cast<std::size_t>(std::to_chars(at, at + 24, value).ptr - out_.data());
    return *this;
  }
  // Text as markup: & < > " as entities, line breaks (CR LF, CR, LF) as &#10;, other control characters
  // dropped, and every character beyond ASCII as a character reference, so that the file says the same in
  // any encoding that keeps ASCII (the export writer's Windows-1252 among them). Runs of ordinary characters
  // go over whole, and most texts are one run.
  Markup& Text(std::string_view text) {
    std::size_t i = 0;
    while (true) {
      std::size_t run = i;
      while (run < text.size() && Plain(text[run])) ++run;
      Put(text.data() + i, run - i);
      if (run == text.size()) return *this;
      i = run;
      if (static_cast<unsigned char>(text[i]) >= 0x80) break;  // the rest character by character
      if (text[run] == '\r' && run + 1 < text.size() && text[run + 1] == '\n') ++run;  // CR LF is one break
      Put(text[run] == '\r' ? U'\n' : static_cast<char32_t>(text[run]));
      i = run + 1;
    }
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
      Put(c == '\r' ? U'\n' : c);
    }
    return *this;
  }
  // A combination's name, as text.
  Markup& Key(TShortCut shortcut) {
    key_.clear();
    platform::keys::AppendShortCutText(key_, shortcut);
    return Text(key_);
  }

  std::string Take() {
    out_.resize(size_);
    return std::move(out_);
  }

private:
  // Room for `count` more bytes at the end. Small, so that each append is inlined; growing, which the
  // capacity makes rare, is not.
  char* Room(std::size_t count) {
    if (out_.size() - size_ < count) Grow(count);
    return out_.data() + size_;
  }
  [[gnu::noinline]] void Grow(std::size_t count) { out_.resize(std::max(out_.size() * 2, size_ + count)); }
  void Put(const char* bytes, std::size_t count) {
    std::memcpy(Room(count), bytes, count);
    size_ += count;
  }
  void Put(char32_t c) {
    switch (c) {
      case '&': *this << "&amp;"; return;
      case '<': *this << "&lt;"; return;
      case '>': *this << "&gt;"; return;
      case '"': *this << "&quot;"; return;
      case '\n': *this << "&#10;"; return;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) return;
    if (c < 0x80) {
      const char ascii = static_cast<char>(c);
      Put(&ascii, 1);
      return;
    }
    *this << "&#";
    Int(static_cast<long long>(c));
    *this << ";";
  }

  std::string out_;  // the page so far, then room
  std::size_t size_ = 0;  // how much of out_ is the page
  std::string key_;  // a combination's name, kept for its capacity
};

// The page's class of a state, one letter: a cap's class is all the state it says, and there are 872 of them.
// A free cap has none: most are free.
std::string_view StateClass(KeyState state) {
  switch (state) {
    case KeyState::Free: return "f";
    case KeyState::Taken: return "t";
    case KeyState::Clash: return "c";
    case KeyState::OsHeld: return "o";
    case KeyState::ChordPrefix: return "p";
  }
  return {};
}
constexpr std::string_view kUnexaminedClass = "u";
constexpr std::string_view kPressedClass = "u d";  // not examined, and held down in this layer

// The symbol each state shows in its cap's corner, beside its colour and pattern, and the class of the
// symbol's text, which the state's class shows.
struct StateSymbol {
  std::string_view markClass, symbol;
};
constexpr StateSymbol kStateSymbols[] = {
    {"mt", "&#9679;"},  // one owner: a dot
    {"mc", "!"},  // clash
    {"mo", "&#215;"},  // OS hot key: a cross
    {"mp", "&#187;"},  // first key of two-key commands: a double arrow, more follows
};

// Whether the cap is one of the layer's modifier keys, drawn as held down.
bool IsPressed(std::uint8_t virtualKey, TShortCut modifiers) {
  return (virtualKey == 0x10 && (modifiers & platform::keys::scShift)) ||
         (virtualKey == 0x11 && (modifiers & platform::keys::scCtrl)) ||
         (virtualKey == 0x12 && (modifiers & platform::keys::scAlt));
}

// A cap's drawn size in pixels.
struct CapSize {
  double width, height;
  bool operator==(const CapSize&) const = default;
};
CapSize SizeOf(const KeyCap& cap) { return {cap.width * kUnit - 2 * kGap, cap.height * kUnit - 2 * kGap}; }

// The drawing of every cap of one size, shared by each: a rectangle around the point its place is moved to
// (the label's baseline in the middle), the same rectangle again for the state's pattern, and the states'
// symbols in the top right corner, of which the state's class shows its own.
void Shape(Markup& page, std::string_view id, CapSize size) {
  const auto rect = [&](std::string_view attributes) {
    page << "<rect" << attributes << " x=\"";
    page.Number(-size.width / 2) << "\" y=\"";
    page.Number(-size.height / 2 - kBaseline) << "\" width=\"";
    page.Number(size.width) << "\" height=\"";
    page.Number(size.height) << "\" rx=\"4\"/>";
  };
  page << "<g id=\"" << id << "\">";
  rect(" class=\"k\"");
  rect(" class=\"pa\"");
  page << "<g class=\"m\" transform=\"translate(";
  page.Number(size.width / 2 - 3) << ",";
  page.Number(12 - size.height / 2 - kBaseline) << ")\">";
  for (const StateSymbol& mark : kStateSymbols)
    page << "<text class=\"" << mark.markClass << "\">" << mark.symbol << "</text>";
  page << "</g></g>" << kEol;
}

// The sizes of the caps, in order of first use: cap c is drawn with shape "s" + sizes[c].
std::vector<std::size_t> ShapesOf(std::span<const KeyCap> caps, std::vector<CapSize>& shapes) {
  std::vector<std::size_t> shapeOf;
  shapeOf.reserve(caps.size());
  for (const KeyCap& cap : caps) {
    const CapSize size = SizeOf(cap);
    auto at = std::find(shapes.begin(), shapes.end(), size);
    if (at == shapes.end()) at = shapes.insert(at, size);
    shapeOf.push_back(static_cast<std::size_t>(at - shapes.begin()));
  }
  return shapeOf;
}

// A cap's place, the same in every layer, drawn once: "k" and the cap's index, the virtual key it sends, its
// size's shape moved there, and its label. "Scroll Lock", "Num 7": two lines; a single word stays whole.
void Place(Markup& page, std::size_t index, const KeyCap& cap, std::size_t shape) {
  page << "<g id=\"k";
  page.Int(static_cast<long long>(index)) << "\" data-vk=\"";
  page.Int(cap.virtualKey) << "\" transform=\"translate(";
  page.Number(cap.x * kUnit + cap.width * kUnit / 2) << ",";
  page.Number(cap.y * kUnit + cap.height * kUnit / 2 + kBaseline) << ")\"><use href=\"#s";
  page.Int(static_cast<long long>(shape)) << "\"/>";
  const std::size_t space = cap.label.find(' ');
  if (space == std::string_view::npos) {
    page << "<text class=\"l\">";
    page.Text(cap.label) << "</text>";
  } else {
    page << "<text class=\"l\" y=\"-5.5\">";
    page.Text(cap.label.substr(0, space)) << "</text><text class=\"l\" y=\"5.5\">";
    page.Text(cap.label.substr(space + 1)) << "</text>";
  }
  page << "</g>" << kEol;
}

// The tooltip: the combination and its state, then one line per owner and per clash. An owner's line says who
// it is and what the item does ("Delphi Menu: Save"), two-key items with their whole combination first; the
// menu path is the table's.
void Tooltip(Markup& page, const ClashAnalysis& analysis, const MappedKey& key) {
  page.Key(key.shortcut) << ": " << KeyStateLabel(key.state);
  for (const ClashOwner& owner : key.owners) {
    const auto& held = analysis.ItemOf(owner);
    page << "&#10;";
    if (held.item->Secondary() != 0) {
      page.Key(held.item->Primary()) << ", ";
      page.Key(held.item->Secondary()) << "  ";
    }
    page.Text(analysis.SourceOf(owner).name) << ": ";
    page.Text(held.item->Details());
    if (!held.active) page << " (switched off)";
  }
  for (const Clash* clash : key.clashes) {
    page << "&#10;Clash (" << ClashKindLabel(clash->kind) << ") on ";
    page.Key(clash->primary);
    if (clash->secondary != 0) {
      page << ", ";
      page.Key(clash->secondary);
    }
  }
}

// A cap in a layer: its place's drawing, of its state's class, with its tooltip.
void Cap(Markup& page, std::size_t index, const KeyCap& cap, const KeyboardMap& map, std::size_t layer) {
  const MappedKey* key = map.Find(layer, cap.virtualKey);
  page << "<use href=\"#k";
  page.Int(static_cast<long long>(index)) << "\"";
  if (!key)
    page << " class=\""
         << (IsPressed(cap.virtualKey, KeyboardLayers()[layer].modifiers) ? kPressedClass : kUnexaminedClass) << "\"";
  else if (key->state != KeyState::Free)
    page << " class=\"" << StateClass(key->state) << "\"";
  page << "><title>";
  if (key)
    Tooltip(page, map.Analysis(), *key);
  else
    page.Text(cap.label) << ": not examined";
  page << "</title></use>" << kEol;
}

void Counts(Markup& page, const KeyboardMap& map, std::optional<std::size_t> layer) {
  for (const KeyState state : kKeyStates) {
    page << "<span class=\"count " << KeyStateName(state) << "\">";
    page.Int(layer ? map.Count(*layer, state) : map.Count(state)) << " " << KeyStateLabel(state) << "</span>";
  }
}

// The swatches of the states, drawn as the caps are: the legend's shape of the state's class.
void Legend(Markup& page) {
  page << R"(<svg class="legend" width="900" height="34" viewBox="0 0 900 34" role="img" aria-label="legend">)" << kEol;
  double x = 0;
  const auto swatch = [&](std::string_view classes, std::string_view label) {
    page << "<use href=\"#sw\" class=\"" << classes << "\" x=\"";
    page.Number(x + 17) << "\" y=\"20.5\"/><text x=\"";
    page.Number(x + 38) << "\" y=\"22\">";
    page.Text(label) << "</text>" << kEol;
    x += 44 + 7.2 * static_cast<double>(label.size());
  };
  for (const KeyState state : kKeyStates) swatch(StateClass(state), KeyStateLabel(state));
  swatch(kUnexaminedClass, "not examined");
  page << "</svg>" << kEol;
}

// The patterns for the states, so that they differ without colour (in print, for colour-blind readers), the
// caps' shapes and their places. Defined once, in a drawing that is always rendered: a pattern in a hidden
// layer would not paint.
void Definitions(Markup& page, std::span<const KeyCap> caps) {
  page
      << R"(<svg class="defs" aria-hidden="true"><defs>)" << kEol
      << R"svg(<pattern id="pattern-clash" width="8" height="8" patternUnits="userSpaceOnUse" patternTransform="rotate(45)"><rect width="3" height="8" fill="#b0302a" fill-opacity="0.55"/></pattern>)svg"
      << kEol
      << R"svg(<pattern id="pattern-os" width="8" height="8" patternUnits="userSpaceOnUse"><path d="M0 0L8 8M8 0L0 8" stroke="#fff" stroke-opacity="0.5" stroke-width="1.2"/></pattern>)svg"
      << kEol
      << R"svg(<pattern id="pattern-prefix" width="7" height="7" patternUnits="userSpaceOnUse"><circle cx="3.5" cy="3.5" r="1.3" fill="#8a6200" fill-opacity="0.6"/></pattern>)svg"
      << kEol;
  Shape(page, "sw", {30, 30});
  std::vector<CapSize> shapes;
  const std::vector<std::size_t> shapeOf = ShapesOf(caps, shapes);
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    char id[24] = "s";
    const auto end = std::to_chars(id + 1, id + sizeof id, s).ptr;
    Shape(page, std::string_view(id, static_cast<std::size_t>(end - id)), shapes[s]);
  }
  for (std::size_t c = 0; c < caps.size(); ++c) Place(page, c, caps[c], shapeOf[c]);
  page << "</defs></svg>" << kEol;
}

// The layer's taken keys (every state but free), drawn or not: each key a row group of the state's class, one
// row per owner. The cells' and rows' end tags are left out, as HTML lets a table do: the next cell or row, or
// the table's end, closes them.
void TakenTable(Markup& page, const KeyboardMap& map, std::size_t layer, const std::array<bool, 256>& drawn) {
  int taken = 0;
  for (const MappedKey& key : map.Layer(layer)) taken += key.state != KeyState::Free;
  const std::string_view name = KeyboardLayers()[layer].name;
  if (taken == 0) {
    page << "<p class=\"note\">No key is taken in this layer (";
    page.Text(name) << ").</p>" << kEol;
    return;
  }
  page << "<table class=\"taken\"><caption>Taken keys, ";
  page.Text(name) << ": ";
  page.Int(taken) << "</caption>" << kEol
                  << "<thead><tr><th>Key<th>State<th>Combination<th>Element<th>Details<th>Description / menu path"
                  << kEol;
  const ClashAnalysis& analysis = map.Analysis();
  for (const MappedKey& key : map.Layer(layer)) {
    if (key.state == KeyState::Free) continue;
    page << "<tbody class=\"" << StateClass(key.state) << "\"><tr><td";
    const std::size_t rows = std::max<std::size_t>(1, key.owners.size());
    const auto rowspan = [&] {
      if (rows == 1) return;
      page << " rowspan=\"";
      page.Int(static_cast<long long>(rows)) << "\"";
    };
    rowspan();
    page << ">";
    page.Key(key.shortcut);
    if (!drawn[key.virtualKey]) page << " <small>(not on this keyboard)</small>";
    page << "<td";
    rowspan();
    page << ">" << KeyStateLabel(key.state);
    bool first = true;
    for (const ClashOwner& owner : key.owners) {
      const auto& held = analysis.ItemOf(owner);
      const auto& item = *held.item;
      if (!first) page << "<tr>";
      first = false;
      page << "<td>";
      page.Key(item.Primary());
      if (item.Secondary() != 0) {
        page << ", ";
        page.Key(item.Secondary());
      }
      page << "<td>";
      page.Text(analysis.SourceOf(owner).name) << "<td>";
      page.Text(item.Details());
      if (!held.active) page << " (switched off)";
      page << "<td>";
      page.Text(item.Description()) << kEol;
    }
    if (first) page << kEol;  // a taken key has an owner; the row ends whatever the map says
  }
  page << "</table>" << kEol;
}

// Room for the whole page, so that it is written without moving: the fixed parts, each cap's place and its
// use in each layer, and each owner's texts (the table's, and the tooltip's who and what).
std::size_t Capacity(const KeyboardMap& map, std::size_t caps) {
  std::size_t capacity = kKeyboardMapStyle.size() + 8192 + caps * 100 + caps * kKeyboardLayerCount * 64;
  const ClashAnalysis& analysis = map.Analysis();
  for (std::size_t l = 0; l < kKeyboardLayerCount; ++l) {
    for (const MappedKey& key : map.Layer(l)) {
      capacity += key.clashes.size() * 48 + (key.state == KeyState::Free ? 0 : 96);
      for (const ClashOwner& owner : key.owners) {
        const auto& item = *analysis.ItemOf(owner).item;
        capacity += 2 * (analysis.SourceOf(owner).name.size() + item.Details().size()) + item.Description().size() + 96;
      }
    }
  }
  return capacity;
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

std::string KeyboardMapPage(const KeyboardMap& map, KeyboardLayout layout, const KeyboardMapEnvironment& environment) {
  const auto& layers = KeyboardLayers();
  const auto caps = KeyCaps(layout);
  std::array<bool, 256> drawn{};
  for (const KeyCap& cap : caps) drawn[cap.virtualKey] = true;
  const std::string_view layoutName = layout == KeyboardLayout::Iso ? "ISO" : "ANSI";

  Markup page(Capacity(map, caps.size()));
  page << "<!DOCTYPE html>" << kEol << "<html lang=\"en\">" << kEol << "<head>" << kEol
       << "<meta charset=\"windows-1252\">"
       << kEol
       // The page runs no script and fetches nothing, and says so to the browser: none could run, nothing load.
       << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
       << kEol << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">" << kEol
       << "<title>Keyboard map: ";
  page.Text(environment.keymap) << ", ";
  page.Text(environment.date) << "</title>" << kEol << "<style>" << kEol;
  // The style sheet's own line ends become the file's.
  for (std::size_t start = 0; start < kKeyboardMapStyle.size();) {
    const std::size_t end = std::min(kKeyboardMapStyle.find('\n', start), kKeyboardMapStyle.size());
    page << kKeyboardMapStyle.substr(start, end - start) << kEol;
    start = end + 1;
  }
  page << "</style>" << kEol << "</head>" << kEol << "<body>" << kEol;
  Definitions(page, caps);
  page << "<header>" << kEol << "<h1>Keyboard map of the known shortcuts</h1>" << kEol << "<dl class=\"environment\">"
       << kEol << "<dt>IDE</dt><dd class=\"ide\">";
  page.Text(environment.ide) << "</dd>" << kEol << "<dt>Base key</dt><dd class=\"base-key\">";
  page.Text(environment.baseKey) << "</dd>" << kEol << "<dt>Active keymap</dt><dd class=\"keymap\">";
  page.Text(environment.keymap) << "</dd>" << kEol << "<dt>Date</dt><dd class=\"date\">";
  page.Text(environment.date) << "</dd>" << kEol << "<dt>Layout</dt><dd class=\"layout\">" << layoutName << "</dd>"
                              << kEol << "</dl>" << kEol << "<p class=\"counts\">";
  const std::size_t examined = map.Layer(0).size();
  page.Int(static_cast<long long>(examined * layers.size())) << " combinations (";
  page.Int(static_cast<long long>(examined)) << " keys &#215; ";
  page.Int(static_cast<long long>(layers.size())) << " modifier combinations): ";
  Counts(page, map, std::nullopt);
  page << "</p>" << kEol;
  Legend(page);
  page << "<nav class=\"layers\">" << kEol;
  for (const KeyboardLayer& layer : layers) {
    page << "<a href=\"#layer-" << layer.id << "\">";
    page.Text(layer.name) << "</a>" << kEol;
  }
  page << "</nav>" << kEol << "</header>" << kEol << "<main>" << kEol;
  for (std::size_t l = 0; l < layers.size(); ++l) {
    const KeyboardLayer& layer = layers[l];
    page << "<section class=\"layer\" id=\"layer-" << layer.id << "\" data-modifiers=\"";
    page.Int(layer.modifiers) << "\">" << kEol << "<h2>";
    page.Text(layer.name) << "</h2>" << kEol << "<p class=\"counts\">";
    Counts(page, map, l);
    page << "</p>" << kEol << "<svg class=\"keyboard\" width=\"";
    page.Number(kKeyboardWidth * kUnit) << "\" height=\"";
    page.Number(kKeyboardHeight * kUnit) << "\" viewBox=\"0 0 ";
    page.Number(kKeyboardWidth * kUnit) << " ";
    page.Number(kKeyboardHeight * kUnit) << "\" role=\"img\" aria-label=\"";
    page.Text(layer.name) << " layer, " << layoutName << " keyboard\">" << kEol;
    for (std::size_t c = 0; c < caps.size(); ++c) Cap(page, c, caps[c], map, l);
    page << "</svg>" << kEol;
    TakenTable(page, map, l, drawn);
    page << "</section>" << kEol;
  }
  page << "</main>" << kEol
       << "<p class=\"note\">Hover a key for its owners. Keys drawn grey with a dashed edge (the modifiers, "
          "locks, Windows and menu keys) are not examined. Printed, the page shows every layer.</p>"
       << kEol << "</body>" << kEol << "</html>" << kEol;
  return page.Take();
}

bool WriteKeyboardMapPage(const std::string& fileName, std::string_view page) {
  auto file = exports::TExportFile::Create(fileName);
  if (!file) return false;
  file->Write(page);
  file->Commit();
  return true;
}

}  // namespace quarn::shortcut::view
