#include "platform/ide/HostProfile.h"

#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>
#include <span>
#include <unordered_map>

#include "platform/files/PathText.h"
#include "platform/files/RegularFile.h"
#include "platform/json/ParseErrorText.h"
#include "platform/json/QuickSax.h"
#include "platform/text/Text.h"

namespace quarn::platform::ide {
namespace {

// Deep enough for any real menu; a limit keeps a hostile file from exhausting the stack.
constexpr int kMaxMenuDepth = 32;

constexpr std::string_view kServiceNames[] = {"IOTAServices",
                                              "INTAServices",
                                              "IOTAPackageServices",
                                              "IOTAKeyboardServices",
                                              "IOTASplashScreenServices",
                                              "IOTAAboutBoxServices",
                                              "INTAEnvironmentOptionsServices"};

struct NamedKey {
  std::string_view name;
  std::uint8_t code;
};

constexpr NamedKey kNamedKeys[] = {
    {"BkSp", 0x08}, {"Tab", 0x09},  {"Enter", 0x0D}, {"Esc", 0x1B}, {"Space", 0x20}, {"PgUp", 0x21}, {"PgDn", 0x22},
    {"End", 0x23},  {"Home", 0x24}, {"Left", 0x25},  {"Up", 0x26},  {"Right", 0x27}, {"Down", 0x28}, {"Ins", 0x2D},
    {"Del", 0x2E},  {";", 0xBA},    {"=", 0xBB},     {",", 0xBC},   {"-", 0xBD},     {".", 0xBE},    {"/", 0xBF},
    {"`", 0xC0},    {"[", 0xDB},    {"\\", 0xDC},    {"]", 0xDD},   {"'", 0xDE},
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
    if (key.name.size() == name.size() && text::SameTextAscii(name, key.name)) return key.code;
  }
  return std::nullopt;
}

// One value as the parser hands it over; a Structure is an object or an array where a plain value belongs.
struct Scalar {
  enum class Type { Null, Boolean, Signed, Unsigned, Float, Text, Structure } type;
  bool boolean = false;
  std::int64_t signedNumber = 0;  // a number written with "-"
  std::uint64_t number = 0;
  std::string* text = nullptr;
};

// What an object or an array in the profile stands for.
enum class Kind {
  Top,
  Services,
  Menu,
  MenuItem,
  Packages,
  Package,
  Modules,
  Module,
  Keyboards,
  Keyboard,
  Bindings,
  Binding
};

// The fields of each kind of object, in the order of their numbers below.
constexpr std::string_view kTopFields[] = {"baseKey", "services", "menu", "packages", "modules", "keyboards"};
constexpr std::string_view kMenuItemFields[] = {"name", "caption", "shortcut", "action", "items"};
constexpr std::string_view kPackageFields[] = {"name", "loaded"};
constexpr std::string_view kModuleFields[] = {"name", "path", "base", "size"};
constexpr std::string_view kKeyboardFields[] = {"name", "active", "bindings"};
constexpr std::string_view kBindingFields[] = {"shortcut", "module", "offset", "code", "data", "context", "reserved"};
enum TopField { kBaseKey, kServices, kMenu, kPackages, kModules, kKeyboards };
enum MenuItemField { kItemName, kCaption, kItemShortCut, kAction, kItems };
enum PackageField { kPackageName, kLoaded };
enum ModuleField { kModuleName, kPath, kBase, kSize };
enum KeyboardField { kKeyboardName, kActive, kBindings };
enum BindingField { kShortCut, kModule, kOffset, kCode, kData, kContext, kReserved };

bool IsArray(Kind kind) {
  return kind == Kind::Menu || kind == Kind::Packages || kind == Kind::Modules || kind == Kind::Keyboards ||
         kind == Kind::Bindings;
}

std::span<const std::string_view> FieldsOf(Kind kind) {
  switch (kind) {
    case Kind::Top: return kTopFields;
    case Kind::Services: return kServiceNames;
    case Kind::MenuItem: return kMenuItemFields;
    case Kind::Package: return kPackageFields;
    case Kind::Module: return kModuleFields;
    case Kind::Keyboard: return kKeyboardFields;
    case Kind::Binding: return kBindingFields;
    default: return {};
  }
}

constexpr std::size_t kNoModule = static_cast<std::size_t>(-1);

// A binding whose handler lies in a module: the modules may come after the keyboards, so it is placed once the
// whole profile is read.
struct PendingBinding {
  TKeyBindingRec rec;
  std::size_t keyboard = 0;  // its place in the profile, for messages
  std::size_t position = 0;
  std::string module;  // the module's name as given, when no module of that name was read before it
  std::size_t moduleIndex = kNoModule;  // else the module, in the profile's modules
  bool moduleGiven = false;
  bool offsetGiven = false;
  std::uint32_t offset = 0;
};

// Reads a profile as the parser goes through it, into the host's own structures: no document is built. The open
// objects and arrays are a stack of frames, which the profile's shape bounds (menus nest at most kMaxMenuDepth
// levels; anything else nested is refused where it starts). Errors are raised as HostProfileError naming the
// file and the path of the value ("menu[2].items[0].shortcut").
class Reader {
public:
  explicit Reader(const std::string& name) : name_(name) {}

  HostProfile Take() { return std::move(profile_); }

  // The parser's events.
  bool null() { return Value({Scalar::Type::Null}); }
  bool boolean(bool value) { return Value({Scalar::Type::Boolean, value}); }
  bool number_integer(std::int64_t value) { return Value({Scalar::Type::Signed, false, value}); }
  bool number_unsigned(std::uint64_t value) { return Value({Scalar::Type::Unsigned, false, 0, value}); }
  bool number_float(double, const std::string&) { return Value({Scalar::Type::Float}); }
  bool string(std::string& value) { return Value({Scalar::Type::Text, false, 0, 0, &value}); }
  bool binary(nlohmann::json::binary_t&) { return Value({Scalar::Type::Structure}); }
  bool start_object(std::size_t) { return Open(false); }
  bool start_array(std::size_t) { return Open(true); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(std::string& key) {
    Frame& frame = frames_.back();
    const auto fields = FieldsOf(frame.kind);
    std::size_t i = 0;
    while (i < fields.size() && key != fields[i]) ++i;
    if (i == fields.size())
      Fail(Where(frames_.size() - 1, key), frame.kind == Kind::Services ? "unknown service" : "unknown field");
    // The parser would keep the last of two; a profile that gives a field twice is wrong about one of them.
    if (frame.seen & (1u << i)) Fail(Where(frames_.size() - 1, key), "given twice");
    frame.seen |= 1u << i;
    frame.field = static_cast<int>(i);
    frame.key = fields[i];
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // A syntax error, or a number too large for any type.
    throw HostProfileError(name_ + ": not valid JSON: " + json::ParseErrorText(e));
  }

private:
  struct Frame {
    Kind kind;
    int field = -1;  // in an object: the number of the field whose value comes next
    std::string_view key;  // and its name
    std::size_t count = 0;  // in an array: the values before the next one
    std::uint32_t seen = 0;  // the fields given so far
    TMenuItem* item = nullptr;  // Menu: the item whose children it holds; MenuItem: the item itself
    int depth = 0;  // Menu: 1 for the main menu's items
  };

  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    throw HostProfileError(name_ + ": " + (path.empty() ? "" : path + ": ") + what);
  }

  // The path of the value at hand in the first `frames` frames, then `field` below it.
  std::string Where(std::size_t frames, std::string_view field = {}) const {
    std::string path;
    auto join = [&path](std::string_view name) {
      if (!path.empty()) path += '.';
      path.append(name);
    };
    for (std::size_t i = 0; i < frames; ++i) {
      const Frame& frame = frames_[i];
      if (IsArray(frame.kind))
        path += "[" + std::to_string(frame.count) + "]";
      else if (!frame.key.empty())
        join(frame.key);
    }
    if (!field.empty()) join(field);
    return path;
  }
  std::string Here() const { return Where(frames_.size()); }

  // Scalars, each with its message when the value is of another type.
  // A copy, not a move: the text is the parser's buffer, which keeps its capacity for the texts that follow.
  std::string String(const Scalar& value) const {
    if (value.type != Scalar::Type::Text) Fail(Here(), "expected a text");
    return *value.text;
  }

  bool Bool(const Scalar& value) const {
    if (value.type != Scalar::Type::Boolean) Fail(Here(), "expected true or false");
    return value.boolean;
  }

  static bool IsHexText(const Scalar& value) {
    return value.type == Scalar::Type::Text &&
           (value.text->starts_with("0x") || value.text->starts_with("0X") || value.text->starts_with("$"));
  }

  // A number, or a text in decimal or in hexadecimal after "0x" or "$": addresses read best in hexadecimal.
  static std::optional<std::uint64_t> Unsigned(const Scalar& value) {
    if (value.type == Scalar::Type::Unsigned) return value.number;
    if (value.type != Scalar::Type::Text) return std::nullopt;
    std::string_view digits = *value.text;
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
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        return std::nullopt;
      n = n * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    return n;
  }

  std::uint32_t Address(const Scalar& value) const {
    auto n = Unsigned(value);
    if (!n || *n > std::numeric_limits<std::uint32_t>::max())
      Fail(Here(), "expected a 32-bit address: a number or a text like \"0x0040A1B0\"");
    return static_cast<std::uint32_t>(*n);
  }

  // A signed 32-bit number; a hexadecimal text gives the bits, so "0xFFFFFFFF" is -1.
  std::int32_t Integer(const Scalar& value) const {
    if (value.type == Scalar::Type::Signed) {
      if (value.signedNumber >= std::numeric_limits<std::int32_t>::min())
        return static_cast<std::int32_t>(value.signedNumber);
    } else if (auto n = Unsigned(value)) {
      if (*n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) ||
          (IsHexText(value) && *n <= std::numeric_limits<std::uint32_t>::max()))
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*n));
    }
    Fail(Here(), "expected a signed 32-bit number");
  }

  TShortCut ShortCut(const Scalar& value) const {
    if (value.type == Scalar::Type::Unsigned && value.number <= 0xFFFF) return static_cast<TShortCut>(value.number);
    if (value.type == Scalar::Type::Text) {
      if (auto shortcut = ParseProfileShortCut(*value.text)) return *shortcut;
    }
    Fail(Here(), "expected a key text or a number");
  }

  bool Push(Kind kind, TMenuItem* item = nullptr, int depth = 0) {
    Frame frame{kind};
    frame.item = item;
    frame.depth = depth;
    frames_.push_back(frame);
    return true;
  }

  // An object or an array starts: a frame for what the profile says belongs there, else the message for the value.
  bool Open(bool array) {
    if (frames_.empty()) {
      if (array) Fail("", "expected an object at the top level");
      host_ = std::make_shared<IdeHost>();
      return Push(Kind::Top);
    }
    Frame& frame = frames_.back();
    switch (frame.kind) {
      case Kind::Top:
        if (frame.field == kServices && !array) return Push(Kind::Services);
        if (frame.field == kMenu && array) return OpenMenu(host_->NTA->MainMenu->Items.get(), 1);
        if (frame.field == kPackages && array) return Push(Kind::Packages);
        if (frame.field == kModules && array) return Push(Kind::Modules);
        if (frame.field == kKeyboards && array) return Push(Kind::Keyboards);
        break;
      case Kind::Menu:
        if (array) break;
        frame.item->Items.push_back(std::make_shared<TMenuItem>());
        return Push(Kind::MenuItem, frame.item->Items.back().get(), frame.depth);
      case Kind::MenuItem:
        if (frame.field == kItems && array) return OpenMenu(frame.item, frame.depth + 1);
        break;
      case Kind::Packages:
      case Kind::Modules:
      case Kind::Keyboards:
      case Kind::Bindings:
        if (array) break;
        if (frame.kind == Kind::Bindings) {
          binding_ = {};
          binding_.keyboard = keyboardNames_.size();
          binding_.position = frame.count;
          return Push(Kind::Binding);
        }
        entry_ = {};
        return Push(frame.kind == Kind::Packages  ? Kind::Package
                    : frame.kind == Kind::Modules ? Kind::Module
                                                  : Kind::Keyboard);
      case Kind::Keyboard:
        if (frame.field == kBindings && array) return Push(Kind::Bindings);
        break;
      default: break;
    }
    return Value({Scalar::Type::Structure});
  }

  bool OpenMenu(TMenuItem* parent, int depth) {
    if (depth > kMaxMenuDepth) Fail(Here(), "menu nested deeper than " + std::to_string(kMaxMenuDepth) + " levels");
    return Push(Kind::Menu, parent, depth);
  }

  // A plain value, or a structure where none belongs.
  bool Value(const Scalar& value) {
    if (frames_.empty()) Fail("", "expected an object at the top level");
    Frame& frame = frames_.back();
    switch (frame.kind) {
      case Kind::Top:
        switch (frame.field) {
          case kBaseKey: baseKey_ = String(value); break;
          case kServices: Fail(Here(), "expected an object");
          default: Fail(Here(), "expected an array");
        }
        break;
      case Kind::Services: present_[frame.field] = Bool(value); break;
      case Kind::Menu:
        if (value.type != Scalar::Type::Text || *value.text != "-")
          Fail(Here(), "expected a menu item object or \"-\"");
        frame.item->Items.push_back(std::make_shared<TMenuItem>());
        frame.item->Items.back()->Caption = "-";
        break;
      case Kind::MenuItem:
        switch (frame.field) {
          case kItemName: frame.item->Name = String(value); break;
          case kCaption: frame.item->Caption = String(value); break;
          case kItemShortCut: frame.item->ShortCut = ShortCut(value); break;
          case kAction: frame.item->Action = String(value); break;
          default: Fail(Here(), "expected an array");
        }
        break;
      case Kind::Package:
        if (frame.field == kPackageName)
          entry_.module.name = String(value);
        else
          entry_.loaded = Bool(value);
        break;
      case Kind::Module:
        switch (frame.field) {
          case kModuleName: entry_.module.name = String(value); break;
          case kPath: entry_.module.path = String(value); break;
          case kBase: entry_.module.base = Address(value); break;
          default: entry_.module.size = Address(value); break;
        }
        break;
      case Kind::Keyboard:
        switch (frame.field) {
          case kKeyboardName: entry_.module.name = String(value); break;
          case kActive: entry_.loaded = Bool(value); break;
          default: Fail(Here(), "expected an array");
        }
        break;
      case Kind::Binding:
        switch (frame.field) {
          case kShortCut: binding_.rec.KeyCode = ShortCut(value); break;
          case kModule:
            // A module listed before the keyboards is found here, and its name need not be kept.
            if (value.type == Scalar::Type::Text) binding_.moduleIndex = FindModule(*value.text);
            if (binding_.moduleIndex == kNoModule) binding_.module = String(value);
            break;
          case kOffset: binding_.offset = Address(value); break;
          case kCode: binding_.rec.KeyProc.Code = Address(value); break;
          case kData: binding_.rec.KeyProc.Data = Address(value); break;
          case kContext: binding_.rec.Context = Address(value); break;
          default: binding_.rec.Reserved = Integer(value); break;
        }
        break;
      default: Fail(Here(), "expected an object");  // an element of packages, modules, keyboards or bindings
    }
    if (IsArray(frame.kind)) ++frame.count;
    return true;
  }

  // An object or an array ends: what it described is whole now.
  bool Close() {
    const Frame frame = frames_.back();
    frames_.pop_back();
    switch (frame.kind) {
      case Kind::Top: Finish(); return true;
      case Kind::Package: ClosePackage(frame); break;
      case Kind::Module: CloseModule(frame); break;
      case Kind::Keyboard: CloseKeyboard(frame); break;
      case Kind::Binding: CloseBinding(frame); break;
      default: break;
    }
    if (IsArray(frames_.back().kind)) ++frames_.back().count;
    return true;
  }

  // The path of a field of the object just closed; it is the element at hand of the array below it.
  std::string Closed(std::string_view field) const { return Where(frames_.size(), field); }

  void ClosePackage(const Frame& frame) {
    if (!(frame.seen & (1u << kPackageName))) Fail(Closed("name"), "missing");
    host_->Packages->AddPackage(
        TPackageInfo{std::move(entry_.module.name), (frame.seen & (1u << kLoaded)) ? entry_.loaded : true});
  }

  void CloseModule(const Frame& frame) {
    for (std::size_t i = 0; i < std::size(kModuleFields); ++i) {
      if (!(frame.seen & (1u << i))) Fail(Closed(kModuleFields[i]), "missing");
    }
    ModuleEntry& module = entry_.module;
    if (module.name.empty()) Fail(Closed("name"), "must not be empty");
    if (module.size == 0) Fail(Closed("size"), "must be above 0");
    // A 32-bit process has no address at or above 4 GiB.
    if (static_cast<std::uint64_t>(module.base) + module.size > 0x100000000ULL)
      Fail(Closed("size"), "the module would reach beyond the 32-bit address space");
    if (FindModule(module.name) != kNoModule) Fail(Closed("name"), "a module of that name is listed already");
    moduleByName_.emplace(folded_, profile_.modules.size());  // folded_: the name FindModule looked for
    profile_.modules.push_back(std::move(module));
  }

  // The module of this name (ASCII letter case aside) read so far, or kNoModule.
  std::size_t FindModule(std::string_view name) {
    folded_.assign(name);
    for (char& c : folded_) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const auto it = moduleByName_.find(folded_);
    return it == moduleByName_.end() ? kNoModule : it->second;
  }

  void CloseKeyboard(const Frame& frame) {
    if (!(frame.seen & (1u << kKeyboardName))) Fail(Closed("name"), "missing");
    const std::string& name = entry_.module.name;
    if (!host_->Keyboard->AddKeyboard(name)) Fail(Closed("name"), "a keyboard of that name is listed already");
    if ((frame.seen & (1u << kActive)) && entry_.loaded) {
      if (!active_.empty()) Fail(Closed("active"), "keyboard \"" + active_ + "\" is marked active already");
      active_ = name;
    }
    keyboardNames_.push_back(std::move(entry_.module.name));
  }

  void CloseBinding(const Frame& frame) {
    auto given = [&frame](BindingField field) { return (frame.seen & (1u << field)) != 0; };
    if (!given(kShortCut)) Fail(Closed("shortcut"), "missing");
    binding_.moduleGiven = given(kModule);
    binding_.offsetGiven = given(kOffset);
    if (given(kCode)) {
      if (binding_.moduleGiven || binding_.offsetGiven)
        Fail(Closed("code"), "give either code or module and offset, not both");
    } else if (!binding_.moduleGiven) {
      if (binding_.offsetGiven) Fail(Closed("module"), "missing: an offset needs the module it lies in");
      Fail(Where(frames_.size()), "no handler: give code, or module and offset");
    }
    bindings_.push_back(std::move(binding_));
  }

  std::string BindingPath(const PendingBinding& binding, const char* field) const {
    return "keyboards[" + std::to_string(binding.keyboard) + "].bindings[" + std::to_string(binding.position) + "]." +
           field;
  }

  // The whole profile is read: the bindings find their modules, and the services switched off go.
  void Finish() {
    if (baseKey_) {
      host_->Services->BaseRegistryKey = std::move(*baseKey_);
    } else if (present_[0]) {
      Fail("baseKey", "missing (or switch IOTAServices off under services)");
    }
    for (PendingBinding& binding : bindings_) {
      if (binding.moduleGiven) {
        if (binding.moduleIndex == kNoModule) binding.moduleIndex = FindModule(binding.module);
        if (binding.moduleIndex == kNoModule)
          Fail(BindingPath(binding, "module"), "no module of that name under modules");
        const ModuleEntry* found = &profile_.modules[binding.moduleIndex];
        if (!binding.offsetGiven) Fail(BindingPath(binding, "offset"), "missing");
        if (binding.offset >= found->size)
          Fail(BindingPath(binding, "offset"),
               "lies outside the module, whose size is " + text::Format("0x%08X", found->size));
        binding.rec.KeyProc.Code = found->base + binding.offset;
      }
      host_->Keyboard->AddBinding(keyboardNames_[binding.keyboard], binding.rec);
    }
    if (!active_.empty()) host_->Keyboard->SetActiveKeyboard(active_);

    if (!present_[0]) host_->Services.reset();
    if (!present_[1]) host_->NTA.reset();
    if (!present_[2]) host_->Packages.reset();
    if (!present_[3]) host_->Keyboard.reset();
    if (!present_[4]) host_->SplashScreen.reset();
    if (!present_[5]) host_->AboutBox.reset();
    if (!present_[6]) host_->EnvironmentOptions.reset();
    profile_.host = std::move(host_);
  }

  const std::string& name_;
  std::vector<Frame> frames_;
  std::shared_ptr<IdeHost> host_;
  HostProfile profile_;
  std::optional<std::string> baseKey_;
  bool present_[std::size(kServiceNames)] = {true, true, true, true, true, true, true};
  // The package, module or keyboard being read: its name (and a module's path and place) and its flag (a
  // package's "loaded", a keyboard's "active").
  struct Entry {
    ModuleEntry module;
    bool loaded = false;
  } entry_;
  PendingBinding binding_;
  std::vector<PendingBinding> bindings_;
  std::vector<std::string> keyboardNames_;  // of the keyboards read so far
  std::unordered_map<std::string, std::size_t> moduleByName_;  // the modules read so far, by name in lower case
  std::string folded_;  // the name FindModule looked for last, in lower case
  std::string active_;
};

// Where the top level's "keyboards" array lies in AText, found by a walk that only skips strings and matches
// brackets; nullopt where that walk cannot be sure of it (a key with an escape, a value that is not an array,
// anything unexpected). The keys after it need no walk: reading the rest finds a second "keyboards" there.
std::optional<std::string_view> FindKeyboardsArray(std::string_view AText) {
  const char* p = AText.data();
  const char* const end = p + AText.size();
  auto skipSpace = [&] {
    while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
  };
  // p on a '"': past the string's closing quote, the first with an even run of backslashes before it; false
  // when the text ends first. Texts are most of a profile: they are searched, not walked.
  auto skipString = [&] {
    for (const char* from = p + 1;;) {
      const auto* quote = static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end - from)));
      if (!quote) return false;
      const char* before = quote;
      while (before != p + 1 && before[-1] == '\\') --before;
      if ((quote - before) % 2 == 0) {
        p = quote + 1;
        return true;
      }
      from = quote + 1;
    }
  };
  // Where a structure's depth can change or a text starts; nothing else matters inside one.
  static constexpr auto kMarks = [] {
    std::array<bool, 256> marks{};
    for (const unsigned char c : std::string_view("\"[]{}")) marks[c] = true;
    return marks;
  }();
  if (AText.starts_with("\xEF\xBB\xBF")) p += 3;  // the parser skips a byte order mark
  skipSpace();
  if (p == end || *p != '{') return std::nullopt;
  ++p;
  for (;;) {
    skipSpace();
    if (p == end || *p != '"') return std::nullopt;
    const char* const keyStart = p + 1;
    if (!skipString()) return std::nullopt;
    const std::string_view key(keyStart, static_cast<std::size_t>(p - 1 - keyStart));
    if (key.find('\\') != std::string_view::npos) return std::nullopt;
    skipSpace();
    if (p == end || *p != ':') return std::nullopt;
    ++p;
    skipSpace();
    const char* const value = p;
    if (p != end && (*p == '[' || *p == '{')) {
      std::size_t depth = 0;
      while (p != end) {
        while (p != end && !kMarks[static_cast<unsigned char>(*p)]) ++p;
        if (p == end) break;
        const char c = *p;
        if (c == '"') {
          if (!skipString()) return std::nullopt;
          continue;
        }
        ++p;
        if (c == '[' || c == '{') {
          ++depth;
        } else if ((c == ']' || c == '}') && --depth == 0) {
          break;
        }
      }
      if (depth != 0) return std::nullopt;
    } else if (p != end && *p == '"') {
      if (!skipString()) return std::nullopt;
    } else {
      while (p != end && *p != ',' && *p != '}' && *p != ' ' && *p != '\n' && *p != '\r' && *p != '\t') ++p;
    }
    if (key == kTopFields[kKeyboards]) {
      if (value == end || *value != '[') return std::nullopt;
      return std::string_view(value, static_cast<std::size_t>(p - value));
    }
    skipSpace();
    if (p == end || *p != ',') return std::nullopt;
    ++p;
  }
}

// The profile in `text`, read quickly where it is plain JSON; the library reads what the quick reader leaves to
// it, from the start and with a reader of its own, so that its messages stay the library's.
HostProfile Read(std::string_view text, const std::string& name) {
  {
    Reader reader(name);
    if (json::QuickSaxParse(text, reader) != json::QuickSaxResult::Declined) return reader.Take();
  }
  Reader reader(name);
  nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
  return reader.Take();
}

// The profile with an empty array in place of its keyboards, which are read, with the whole profile, when first
// asked for. Nullopt where they are to be read at once: where they cannot be set apart, where their service is
// switched off, and where the rest has an error, whose message (its line among them) is the whole profile's.
std::optional<HostProfile> ParseLeavingKeyboards(std::string_view AText, const std::string& AName) {
  const std::optional<std::string_view> keyboards = FindKeyboardsArray(AText);
  if (!keyboards) return std::nullopt;
  const std::size_t before = static_cast<std::size_t>(keyboards->data() - AText.data());
  std::string rest;
  rest.reserve(AText.size() - keyboards->size() + 2);
  rest.append(AText.substr(0, before)).append("[]").append(AText.substr(before + keyboards->size()));
  HostProfile profile;
  try {
    profile = Read(rest, AName);
  } catch (const HostProfileError&) {
    return std::nullopt;
  }
  if (!profile.host || !profile.host->Keyboard) return std::nullopt;
  profile.host->Keyboard->ReadWhenAsked([text = std::make_shared<const std::string>(AText), name = AName] {
    return ParseHostProfile(*text, name).host->Keyboard;
  });
  return profile;
}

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
    // The three modifiers differ in length: one comparison each word.
    TShortCut bit = 0;
    if (word.size() == 5 && text::SameTextAscii(word, "Shift"))
      bit = 0x2000;
    else if (word.size() == 4 && text::SameTextAscii(word, "Ctrl"))
      bit = 0x4000;
    else if (word.size() == 3 && text::SameTextAscii(word, "Alt"))
      bit = 0x8000;
    else
      break;
    if (modifiers & bit) return std::nullopt;
    modifiers |= bit;
    rest.remove_prefix(plus + 1);
  }
  auto key = KeyCode(rest);
  if (!key) return std::nullopt;
  return static_cast<TShortCut>(modifiers | *key);
}

HostProfile ParseHostProfile(std::string_view AText, const std::string& AName, KeyBindingsRead AWhen) {
  try {
    if (AWhen == KeyBindingsRead::WhenAsked) {
      if (auto profile = ParseLeavingKeyboards(AText, AName)) return std::move(*profile);
    }
    return Read(AText, AName);
  } catch (const std::bad_alloc&) {
    throw HostProfileError(AName + ": out of memory while reading it");
  }
}

HostProfile LoadHostProfile(const std::string& APath, KeyBindingsRead AWhen) {
  std::string text;
  try {
    text = ReadRegularFile(PathFromUtf8(APath), kHostProfileLimit);
  } catch (const FileReadError& e) {
    if (e.Why() == FileReadError::Reason::Folder) throw HostProfileError(APath + ": is a folder, not a host profile");
    throw HostProfileError(e.what());
  }
  return ParseHostProfile(text, APath, AWhen);
}

}  // namespace quarn::platform::ide
