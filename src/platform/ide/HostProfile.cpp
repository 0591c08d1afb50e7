#include "platform/ide/HostProfile.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <new>

#include "platform/files/RegularFile.h"
#include "platform/files/PathText.h"
#include "platform/json/BoundedJson.h"
#include "platform/text/Text.h"

namespace quarn::platform::ide {
namespace {

using nlohmann::json;

// Deep enough for any real menu; a limit keeps a hostile file from exhausting the stack.
constexpr int kMaxMenuDepth = 32;

constexpr const char* kServiceNames[] = {
    "IOTAServices",         "INTAServices",         "IOTAPackageServices",           "IOTAKeyboardServices",
    "IOTASplashScreenServices", "IOTAAboutBoxServices", "INTAEnvironmentOptionsServices"};

struct NamedKey {
  const char* name;
  std::uint8_t code;
};

constexpr NamedKey kNamedKeys[] = {
    {"BkSp", 0x08}, {"Tab", 0x09},   {"Enter", 0x0D}, {"Esc", 0x1B},   {"Space", 0x20}, {"PgUp", 0x21},
    {"PgDn", 0x22}, {"End", 0x23},   {"Home", 0x24},  {"Left", 0x25},  {"Up", 0x26},    {"Right", 0x27},
    {"Down", 0x28}, {"Ins", 0x2D},   {"Del", 0x2E},   {";", 0xBA},     {"=", 0xBB},     {",", 0xBC},
    {"-", 0xBD},    {".", 0xBE},     {"/", 0xBF},     {"`", 0xC0},     {"[", 0xDB},     {"\\", 0xDC},
    {"]", 0xDD},    {"'", 0xDE},
};

std::optional<std::uint8_t> KeyCode(std::string_view name) {
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<std::uint8_t>(c);
  }
  if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (name[1] != '0' && n >= 1 && n <= 24) return static_cast<std::uint8_t>(0x70 + n - 1);
    return std::nullopt;
  }
  for (const NamedKey& key : kNamedKeys) {
    if (text::SameTextAscii(name, key.name)) return key.code;
  }
  return std::nullopt;
}

// Where a value lies ("menu[2].items[0].shortcut"), spelt out only when a message needs it: a profile is read
// far more often than it is wrong. A path refers to its parent, which must outlive it.
class Path {
public:
  Path(const char* field) : field_(field) {}  // a field of the top level; "" is the top level itself
  Path(const Path& parent, std::string_view field) : parent_(&parent), field_(field) {}
  Path(const Path& parent, std::size_t index) : parent_(&parent), index_(index), indexed_(true) {}

  std::string Text() const {
    if (!parent_) return std::string(field_);
    std::string text = parent_->Text();
    if (indexed_) return text + "[" + std::to_string(index_) + "]";
    return text.empty() ? std::string(field_) : text + "." + std::string(field_);
  }

private:
  const Path* parent_ = nullptr;
  std::string_view field_;
  std::size_t index_ = 0;
  bool indexed_ = false;
};

// Reads one profile, keeping the path of the value at hand for messages.
class Reader {
public:
  explicit Reader(const std::string& name) : name_(name) {}

  [[noreturn]] void Fail(const Path& at, const std::string& what) const {
    const std::string path = at.Text();
    throw HostProfileError(name_ + ": " + (path.empty() ? "" : path + ": ") + what);
  }

  HostProfile Read(const json& root) {
    if (!root.is_object()) Fail("", "expected an object at the top level");
    Fields(root, "", {"baseKey", "services", "menu", "packages", "modules", "keyboards"});

    bool present[std::size(kServiceNames)];
    std::fill(std::begin(present), std::end(present), true);
    if (auto it = root.find("services"); it != root.end()) ReadServices(*it, present);

    auto host = std::make_shared<IdeHost>();
    HostProfile profile;

    if (auto it = root.find("baseKey"); it != root.end()) {
      host->Services->BaseRegistryKey = String(*it, "baseKey");
    } else if (present[0]) {
      Fail("baseKey", "missing (or switch IOTAServices off under services)");
    }
    if (auto it = root.find("menu"); it != root.end()) ReadMenu(*it, "menu", *host->NTA->MainMenu->Items, 1);
    if (auto it = root.find("packages"); it != root.end()) ReadPackages(*it, *host->Packages);
    if (auto it = root.find("modules"); it != root.end()) profile.modules = ReadModules(*it);
    if (auto it = root.find("keyboards"); it != root.end()) ReadKeyboards(*it, profile.modules, *host->Keyboard);

    if (!present[0]) host->Services.reset();
    if (!present[1]) host->NTA.reset();
    if (!present[2]) host->Packages.reset();
    if (!present[3]) host->Keyboard.reset();
    if (!present[4]) host->SplashScreen.reset();
    if (!present[5]) host->AboutBox.reset();
    if (!present[6]) host->EnvironmentOptions.reset();
    profile.host = std::move(host);
    return profile;
  }

private:
  static Path Join(const Path& path, std::string_view field) { return Path(path, field); }
  static Path Index(const Path& path, std::size_t i) { return Path(path, i); }

  // Unknown fields are errors: a misspelt name would otherwise be dropped without a word.
  void Fields(const json& object, const Path& path, std::initializer_list<const char*> known) const {
    for (const auto& item : object.items()) {
      bool found = false;
      for (const char* k : known) found = found || item.key() == k;
      if (!found) Fail(Join(path, item.key()), "unknown field");
    }
  }

  const json& Array(const json& value, const Path& path) const {
    if (!value.is_array()) Fail(path, "expected an array");
    return value;
  }

  const json& Object(const json& value, const Path& path) const {
    if (!value.is_object()) Fail(path, "expected an object");
    return value;
  }

  std::string String(const json& value, const Path& path) const {
    if (!value.is_string()) Fail(path, "expected a text");
    return value.get<std::string>();
  }

  bool Bool(const json& value, const Path& path) const {
    if (!value.is_boolean()) Fail(path, "expected true or false");
    return value.get<bool>();
  }

  // A number, or a text in decimal or in hexadecimal after "0x" or "$": addresses read best in hexadecimal.
  std::optional<std::uint64_t> Unsigned(const json& value) const {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer()) return std::nullopt;  // negative
    if (!value.is_string()) return std::nullopt;
    const std::string& s = value.get_ref<const std::string&>();
    std::string_view digits = s;
    int base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
      digits.remove_prefix(2);
      base = 16;
    } else if (digits.starts_with("$")) {
      digits.remove_prefix(1);
      base = 16;
    }
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : digits) {
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return std::nullopt;
      n = n * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    return n;
  }

  std::uint32_t Address(const json& value, const Path& path) const {
    auto n = Unsigned(value);
    if (!n || *n > std::numeric_limits<std::uint32_t>::max())
      Fail(path, "expected a 32-bit address: a number or a text like \"0x0040A1B0\"");
    return static_cast<std::uint32_t>(*n);
  }

  // A signed 32-bit number; a hexadecimal text gives the bits, so "0xFFFFFFFF" is -1.
  std::int32_t Integer(const json& value, const Path& path) const {
    if (value.is_number_integer() && !value.is_number_unsigned()) {
      const auto n = value.get<std::int64_t>();
      if (n >= std::numeric_limits<std::int32_t>::min()) return static_cast<std::int32_t>(n);
    } else if (auto n = Unsigned(value)) {
      const bool hex = value.is_string() && (value.get_ref<const std::string&>().starts_with("0x") ||
                                             value.get_ref<const std::string&>().starts_with("0X") ||
                                             value.get_ref<const std::string&>().starts_with("$"));
      if (*n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ||
          (hex && *n <= std::numeric_limits<std::uint32_t>::max()))
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*n));
    }
    Fail(path, "expected a signed 32-bit number");
  }

  TShortCut ShortCut(const json& value, const Path& path) const {
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 0xFFFF)
      return static_cast<TShortCut>(value.get<std::uint64_t>());
    if (value.is_string()) {
      if (auto shortcut = ParseProfileShortCut(value.get_ref<const std::string&>())) return *shortcut;
    }
    Fail(path, "expected a key text or a number");
  }

  void ReadServices(const json& value, bool* present) const {
    Object(value, "services");
    for (const auto& item : value.items()) {
      std::size_t i = 0;
      while (i < std::size(kServiceNames) && item.key() != kServiceNames[i]) ++i;
      if (i == std::size(kServiceNames)) Fail(Join("services", item.key()), "unknown service");
      present[i] = Bool(item.value(), Join("services", item.key()));
    }
  }

  void ReadMenu(const json& value, const Path& path, TMenuItem& parent, int depth) const {
    Array(value, path);
    if (depth > kMaxMenuDepth) Fail(path, "menu nested deeper than " + std::to_string(kMaxMenuDepth) + " levels");
    for (std::size_t i = 0; i < value.size(); ++i) {
      const Path at = Index(path, i);
      const json& entry = value[i];
      auto item = std::make_shared<TMenuItem>();
      if (entry.is_string()) {
        if (entry.get_ref<const std::string&>() != "-") Fail(at, "expected a menu item object or \"-\"");
        item->Caption = "-";
      } else if (entry.is_object()) {
        Fields(entry, at, {"name", "caption", "shortcut", "action", "items"});
        if (auto it = entry.find("name"); it != entry.end()) item->Name = String(*it, Join(at, "name"));
        if (auto it = entry.find("caption"); it != entry.end()) item->Caption = String(*it, Join(at, "caption"));
        if (auto it = entry.find("shortcut"); it != entry.end()) item->ShortCut = ShortCut(*it, Join(at, "shortcut"));
        if (auto it = entry.find("action"); it != entry.end()) item->Action = String(*it, Join(at, "action"));
        if (auto it = entry.find("items"); it != entry.end()) ReadMenu(*it, Join(at, "items"), *item, depth + 1);
      } else {
        Fail(at, "expected a menu item object or \"-\"");
      }
      parent.Items.push_back(std::move(item));
    }
  }

  void ReadPackages(const json& value, PackageServices& packages) const {
    const Path list("packages");  // outlives the paths below it
    Array(value, list);
    for (std::size_t i = 0; i < value.size(); ++i) {
      const Path at = Index(list, i);
      const json& entry = Object(value[i], at);
      Fields(entry, at, {"name", "loaded"});
      auto name = entry.find("name");
      if (name == entry.end()) Fail(Join(at, "name"), "missing");
      TPackageInfo package{String(*name, Join(at, "name")), true};
      if (auto it = entry.find("loaded"); it != entry.end()) package.Loaded = Bool(*it, Join(at, "loaded"));
      packages.AddPackage(std::move(package));
    }
  }

  const json& Required(const json& object, const Path& path, const char* field) const {
    auto it = object.find(field);
    if (it == object.end()) Fail(Join(path, field), "missing");
    return *it;
  }

  std::vector<ModuleEntry> ReadModules(const json& value) const {
    const Path list("modules");  // outlives the paths below it
    Array(value, list);
    std::vector<ModuleEntry> modules;
    for (std::size_t i = 0; i < value.size(); ++i) {
      const Path at = Index(list, i);
      const json& entry = Object(value[i], at);
      Fields(entry, at, {"name", "path", "base", "size"});
      ModuleEntry module;
      module.name = String(Required(entry, at, "name"), Join(at, "name"));
      module.path = String(Required(entry, at, "path"), Join(at, "path"));
      module.base = Address(Required(entry, at, "base"), Join(at, "base"));
      module.size = Address(Required(entry, at, "size"), Join(at, "size"));
      if (module.name.empty()) Fail(Join(at, "name"), "must not be empty");
      if (module.size == 0) Fail(Join(at, "size"), "must be above 0");
      // A 32-bit process has no address at or above 4 GiB.
      if (static_cast<std::uint64_t>(module.base) + module.size > 0x100000000ULL)
        Fail(Join(at, "size"), "the module would reach beyond the 32-bit address space");
      for (const ModuleEntry& other : modules) {
        if (text::SameTextAscii(other.name, module.name)) Fail(Join(at, "name"), "a module of that name is listed already");
      }
      modules.push_back(std::move(module));
    }
    return modules;
  }

  void ReadKeyboards(const json& value, const std::vector<ModuleEntry>& modules, KeyboardServices& keyboard) const {
    const Path list("keyboards");  // outlives the paths below it
    Array(value, list);
    std::string active;
    for (std::size_t i = 0; i < value.size(); ++i) {
      const Path at = Index(list, i);
      const json& entry = Object(value[i], at);
      Fields(entry, at, {"name", "active", "bindings"});
      const std::string name = String(Required(entry, at, "name"), Join(at, "name"));
      if (!keyboard.AddKeyboard(name)) Fail(Join(at, "name"), "a keyboard of that name is listed already");
      if (auto it = entry.find("active"); it != entry.end() && Bool(*it, Join(at, "active"))) {
        if (!active.empty()) Fail(Join(at, "active"), "keyboard \"" + active + "\" is marked active already");
        active = name;
      }
      if (auto it = entry.find("bindings"); it != entry.end()) {
        const Path bindingsPath = Join(at, "bindings");
        Array(*it, bindingsPath);
        for (std::size_t j = 0; j < it->size(); ++j) {
          keyboard.AddBinding(name, ReadBinding((*it)[j], Index(bindingsPath, j), modules));
        }
      }
    }
    if (!active.empty()) keyboard.SetActiveKeyboard(active);
  }

  TKeyBindingRec ReadBinding(const json& value, const Path& at, const std::vector<ModuleEntry>& modules) const {
    Object(value, at);
    Fields(value, at, {"shortcut", "module", "offset", "code", "data", "context", "reserved"});
    TKeyBindingRec rec;
    rec.KeyCode = ShortCut(Required(value, at, "shortcut"), Join(at, "shortcut"));
    const auto module = value.find("module");
    const auto offset = value.find("offset");
    const auto code = value.find("code");
    if (code != value.end()) {
      if (module != value.end() || offset != value.end())
        Fail(Join(at, "code"), "give either code or module and offset, not both");
      rec.KeyProc.Code = Address(*code, Join(at, "code"));
    } else if (module != value.end()) {
      const std::string moduleName = String(*module, Join(at, "module"));
      const ModuleEntry* found = nullptr;
      for (const ModuleEntry& m : modules) {
        if (text::SameTextAscii(m.name, moduleName)) found = &m;
      }
      if (!found) Fail(Join(at, "module"), "no module of that name under modules");
      if (offset == value.end()) Fail(Join(at, "offset"), "missing");
      const std::uint32_t off = Address(*offset, Join(at, "offset"));
      if (off >= found->size)
        Fail(Join(at, "offset"), "lies outside the module, whose size is " + text::Format("0x%08X", found->size));
      rec.KeyProc.Code = found->base + off;
    } else if (offset != value.end()) {
      Fail(Join(at, "module"), "missing: an offset needs the module it lies in");
    } else {
      Fail(at, "no handler: give code, or module and offset");
    }
    if (auto it = value.find("data"); it != value.end()) rec.KeyProc.Data = Address(*it, Join(at, "data"));
    if (auto it = value.find("context"); it != value.end()) rec.Context = Address(*it, Join(at, "context"));
    if (auto it = value.find("reserved"); it != value.end()) rec.Reserved = Integer(*it, Join(at, "reserved"));
    return rec;
  }

  const std::string& name_;
};

}  // namespace

std::optional<TShortCut> ParseProfileShortCut(std::string_view AText) {
  if (AText.empty()) return TShortCut{0};
  TShortCut modifiers = 0;
  std::string_view rest = AText;
  for (;;) {
    const auto plus = rest.find('+');
    // A "+" as the last character is the key itself, not a separator.
    if (plus == std::string_view::npos || plus + 1 == rest.size()) break;
    const std::string_view word = rest.substr(0, plus);
    TShortCut bit = 0;
    if (text::SameTextAscii(word, "Shift")) bit = 0x2000;
    else if (text::SameTextAscii(word, "Ctrl")) bit = 0x4000;
    else if (text::SameTextAscii(word, "Alt")) bit = 0x8000;
    else break;
    if (modifiers & bit) return std::nullopt;
    modifiers |= bit;
    rest.remove_prefix(plus + 1);
  }
  auto key = KeyCode(rest);
  if (!key) return std::nullopt;
  return static_cast<TShortCut>(modifiers | *key);
}

// JSON nested deeper than this is no host profile (its menus stop at kMaxMenuDepth, two levels each).
constexpr int kMaxJsonDepth = 128;
static_assert(kMaxJsonDepth <= platform::json::BoundedJson::kDepthLimit);

HostProfile ParseHostProfile(std::string_view AText, const std::string& AName) {
  using ParseError = platform::json::JsonParseError;
  try {
    const platform::json::BoundedJson document(AText, kMaxJsonDepth);
    return Reader(AName).Read(document.Root());
  } catch (const ParseError& e) {
    switch (e.Why()) {
      case ParseError::Reason::OutOfMemory: throw HostProfileError(AName + ": " + e.what());
      case ParseError::Reason::TooDeep: throw HostProfileError(AName + ": not a host profile: " + e.what());
      case ParseError::Reason::Syntax: break;
    }
    throw HostProfileError(AName + ": not valid JSON: " + e.what());
  } catch (const std::bad_alloc&) {
    throw HostProfileError(AName + ": out of memory while reading it");
  }
}

HostProfile LoadHostProfile(const std::string& APath) {
  std::string text;
  try {
    text = ReadRegularFile(PathFromUtf8(APath), kHostProfileLimit);
  } catch (const FileReadError& e) {
    if (e.Why() == FileReadError::Reason::Folder) throw HostProfileError(APath + ": is a folder, not a host profile");
    throw HostProfileError(e.what());
  }
  return ParseHostProfile(text, APath);
}

}  // namespace quarn::platform::ide
