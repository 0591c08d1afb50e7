#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/WinTypes.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryParsing.h"
#include "platform/registry/WineParser.h"
#include "platform/text/Text.h"

namespace quarn::platform::registry {
using namespace parsing;

namespace {
constexpr std::string_view kWineHeader = "WINE REGISTRY Version 2";
constexpr std::string_view kRelativeTo = ";; All keys relative to ";

// Appends one UTF-8 encoded character starting at s[i] as UTF-16 units; ill-formed bytes give U+FFFD.
std::size_t AppendUtf8Char(std::string_view s, std::size_t i, char16_t*& out) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
  char32_t cp = extra == 1 ? (b0 & 0x1F) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x07);
  if (extra < 0 || i + extra >= s.size()) {
    *out++ = u'\xFFFD';
    return i + 1;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      *out++ = u'\xFFFD';
      return i + 1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    *out++ = u'\xFFFD';
    return i + 1;
  }
  if (cp >= 0x10000) {
    *out++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    *out++ = static_cast<char16_t>(cp);
  }
  return i + extra + 1;
}

// Eight bytes as eight UTF-16 units, in registers: a loop of byte stores is the slowest part of a string.
inline void WidenEight(std::uint64_t w, char16_t* out) {
  const auto spread = [](std::uint64_t x) {  // four bytes into the low halves of four 16-bit lanes
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  };
  const std::uint64_t units[2] = {spread(w & 0xFFFFFFFFu), spread(w >> 32)};
  std::memcpy(out, units, sizeof units);
}

const WarningSink& NoWarnings() {
  static const WarningSink none;
  return none;
}

}  // namespace

WineParser::WineParser(std::string name, Hive& hive, const WarningSink& warn)
    : name_(std::move(name)), hive_(&hive), warn_(warn) {
  result_.format = FileFormat::Wine;
}

WineParser::WineParser(std::string name, ValueTarget& target)
    : name_(std::move(name)), hive_(nullptr), target_(&target), warn_(NoWarnings()) {
  result_.format = FileFormat::Wine;
}

void WineParser::Fail(const std::string& message) const { throw RegistryFileError(name_, line_, message); }

std::size_t WineParser::Unescape(std::string_view s, std::size_t pos, char end) {
  // No input byte makes more than one unit (four UTF-8 bytes make two), so the rest of the line bounds it.
  const std::size_t need = s.size() - std::min(pos, s.size()) + 1;
  if (need > unitCapacity_) {
    unitCapacity_ = std::max(need, unitCapacity_ * 2);
    units_ = std::make_unique_for_overwrite<char16_t[]>(unitCapacity_);
  }
  char16_t* out = units_.get();
  std::size_t result = std::string_view::npos;
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  // High bit set in each byte of w that equals b; exact for the lowest such byte, which is all that is used.
  const auto bytesEqual = [](std::uint64_t w, unsigned char b) {
    const std::uint64_t x = w ^ (kOnes * b);
    return (x - kOnes) & ~x & kHighs;
  };
  while (pos < s.size()) {
    // Eight characters at a time up to the first that is not plain ASCII: an escape, the end, or UTF-8.
    while (pos + 8 <= s.size()) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + pos, 8);
      const std::uint64_t special = (w & kHighs) | bytesEqual(w, '\\') | bytesEqual(w, static_cast<unsigned char>(end));
      const int plain = special ? std::countr_zero(special) / 8 : 8;
      WidenEight(w, out);  // the units past `plain` are overwritten
      out += plain;
      pos += plain;
      if (plain < 8) break;
    }
    if (pos == s.size()) break;
    const char c = s[pos];
    if (c == end) {
      result = pos + 1;
      break;
    }
    if (c != '\\') {
      if (static_cast<unsigned char>(c) < 0x80) {
        *out++ = static_cast<char16_t>(c);
        ++pos;
      } else {
        pos = AppendUtf8Char(s, pos, out);
      }
      continue;
    }
    if (++pos == s.size()) break;
    const char e = s[pos];
    switch (e) {
      case '\\':  // the most common by far, in every path
        *out++ = u'\\';
        ++pos;
        continue;
      case 'a':
        *out++ = u'\a';
        ++pos;
        continue;
      case 'b':
        *out++ = u'\b';
        ++pos;
        continue;
      case 'e':
        *out++ = u'\x1b';
        ++pos;
        continue;
      case 'f':
        *out++ = u'\f';
        ++pos;
        continue;
      case 'n':
        *out++ = u'\n';
        ++pos;
        continue;
      case 'r':
        *out++ = u'\r';
        ++pos;
        continue;
      case 't':
        *out++ = u'\t';
        ++pos;
        continue;
      case 'v':
        *out++ = u'\v';
        ++pos;
        continue;
      case 'x': {
        // Up to four hex digits: one UTF-16 unit. A surrogate pair comes as two escapes.
        ++pos;
        if (pos == s.size() || !IsHexDigit(s[pos])) {
          *out++ = u'x';
          continue;
        }
        unsigned v = 0;
        for (int n = 0; n < 4 && pos < s.size() && IsHexDigit(s[pos]); ++n) v = v * 16 + HexValue(s[pos++]);
        *out++ = static_cast<char16_t>(v);
        continue;
      }
      default:
        if (e >= '0' && e <= '7') {
          unsigned v = 0;
          for (int n = 0; n < 3 && pos < s.size() && s[pos] >= '0' && s[pos] <= '7'; ++n) v = v * 8 + (s[pos++] - '0');
          *out++ = static_cast<char16_t>(v);
          continue;
        }
        // Any other escaped character stands for itself ("\\", "\"", "\[", "\]").
        if (static_cast<unsigned char>(e) < 0x80) {
          *out++ = static_cast<char16_t>(e);
          ++pos;
        } else {
          pos = AppendUtf8Char(s, pos, out);
        }
    }
  }
  unitCount_ = static_cast<std::size_t>(out - units_.get());
  return result;
}

void WineParser::Line(std::string_view raw) {
  ++line_;
  std::string_view line = StripCr(raw);
  if (line_ == 1) {
    if (StartsWith(line, "\xEF\xBB\xBF")) line.remove_prefix(3);
    if (TrimBlanksRight(line) == kWineHeader) return;
    if (StartsWith(line, "WINE REGISTRY Version ")) Fail("unsupported Wine registry version (only 2 is known)");
  }
  if (pending_) {
    HexLine(TrimBlanksLeft(line));
    return;
  }
  line = TrimBlanksLeft(line);
  if (line.empty()) return;
  switch (line[0]) {
    case ';': Comment(line); return;
    case '#': return;  // #time=, #arch=, #class=, #link: nothing the hive keeps
    case '[': KeyLine(line); return;
    case '"':
    case '@': ValueLine(line); return;
    default: Fail("unexpected text (expected a [key], a \"value\"=, @= or a comment)");
  }
}

void WineParser::Comment(std::string_view line) {
  if (sawKey_ || !StartsWith(line, kRelativeTo)) return;
  // user.reg and userdef.reg hold a user's keys; system.reg holds the machine's, which are not HKCU's.
  Unescape(TrimBlanksRight(line), kRelativeTo.size(), '\0');
  std::string base = text::AsciiLower(text::Utf16ToUtf8(Units()));
  std::size_t i = 0;
  while (i < base.size() && base[i] == '\\') ++i;
  if (base.compare(i, 9, "registry\\") == 0) i += 9;
  if (base.compare(i, 7, "machine") == 0 && (i + 7 == base.size() || base[i + 7] == '\\')) {
    foreignRoot_ = true;
    if (warn_) {
      warn_(name_ + ": its keys are relative to " + text::Utf16ToUtf8(Units()) +
            ", not a user's hive; they are skipped (only HKEY_CURRENT_USER is read)");
    }
  }
}

// The common key line, plain ASCII whose only escape is "\\\\" between names, straight into `path`; false
// for any other, which goes through the full decoding.
static bool PlainKeyPath(std::string_view line, std::string& path) {
  // Eight characters at a time up to the next one that matters ("\\", "]", or a byte beyond ASCII): a key
  // line is read for every key of a hive.
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const auto bytesEqual = [](std::uint64_t w, unsigned char b) {
    const std::uint64_t x = w ^ (kOnes * b);
    return (x - kOnes) & ~x & kHighs;  // exact for the lowest such byte, which is all that is used
  };
  const std::size_t n = line.size();
  if (path.size() < n) path.resize(n);
  char* const begin = path.data();
  char* out = begin;  // always at least one behind the input: the "[" is not copied
  std::size_t i = 1;
  while (true) {
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, line.data() + i, 8);
      std::memcpy(out, &w, 8);  // fits: out + 8 <= begin + i + 7 < begin + n
      const std::uint64_t special = (w & kHighs) | bytesEqual(w, '\\') | bytesEqual(w, ']');
      if (!special) {
        out += 8;
        i += 8;
        continue;
      }
      const auto plain = static_cast<std::size_t>(std::countr_zero(special)) / 8;
      out += plain;
      i += plain;
      break;
    }
    if (i >= n) return false;
    const char c = line[i];
    if (c == ']') {
      path.resize(static_cast<std::size_t>(out - begin));
      return true;
    }
    if (static_cast<unsigned char>(c) >= 0x80) return false;
    if (c == '\\') {
      if (i + 1 == n || line[i + 1] != '\\') return false;  // another escape, or an escaped "]"
      ++i;
    }
    *out++ = c;
    ++i;
  }
}

void WineParser::KeyLine(std::string_view line) {
  if (!hive_) Fail("key line in a section parsed apart from the hive");  // the hive's own parse decides then
  if (!foreignRoot_ && PlainKeyPath(line, path_)) {
    sawKey_ = true;
    ++result_.keys;
    key_ = OpenPath(path_);
    return;
  }
  if (Unescape(line, 1, ']') == std::string_view::npos) Fail("key name without its closing ']'");
  sawKey_ = true;
  ++result_.keys;
  if (foreignRoot_) {
    ++result_.skippedKeys;
    key_ = kNone;
    return;
  }
  const std::u16string_view units = Units();
  bool ascii = true;
  for (char16_t u : units) ascii = ascii && u < 0x80;
  if (ascii) {
    path_.resize(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) path_[i] = static_cast<char>(units[i]);
  } else {
    path_ = text::Utf16ToUtf8(units);
  }
  key_ = OpenPath(path_);
}

// How many bytes two strings share at their start, eight at a time.
static std::size_t CommonPrefix(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return i + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;  // little-endian
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

KeyId WineParser::OpenPath(const std::string& path) {
  keys_.clear();
  KeyId key = Hive::Root();
  // The names this path shares, spelled alike, with the key line before are its keys again: only the rest
  // is split and looked up.
  const std::size_t common = CommonPrefix(path, lastPath_);
  std::size_t start = 0;
  for (const Opened& name : lastKeys_) {
    const std::size_t end = name.start + name.length;
    if (end > common || (end < path.size() && path[end] != '\\')) break;
    key = name.key;
    keys_.push_back(name);
    start = end + 1;
  }
  const char* p = path.data();
  const std::size_t size = path.size();
  while (start <= size) {
    std::size_t end = start;
    while (end < size && p[end] != '\\') ++end;
    if (end > start) {
      if (keys_.size() == kMaxKeyDepth) Fail(kTooDeep);
      key = hive_->CreateSubKey(key, std::string_view(p + start, end - start));
      keys_.push_back({start, end - start, key});
    }
    start = end + 1;
  }
  lastPath_ = path;
  lastKeys_.swap(keys_);
  return key;
}

void WineParser::Store(std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data) {
  if (foreignRoot_) return;
  if (target_) {
    target_->Value(name, type, data);
  } else {
    hive_->SetValue(key_, name, type, data);
  }
  ++result_.values;
}

void WineParser::ValueLine(std::string_view line) {
  std::size_t pos;
  std::string_view name;
  if (line[0] == '@') {
    pos = 1;
  } else {
    // The common name, plain ASCII up to its closing quote, needs no decoding.
    std::size_t close = 1;
    while (close < line.size() && line[close] != '"' && line[close] != '\\' &&
           static_cast<unsigned char>(line[close]) < 0x80)
      ++close;
    if (close < line.size() && line[close] == '"') {
      name = line.substr(1, close - 1);
      pos = close + 1;
    } else {
      pos = Unescape(line, 1, '"');
      if (pos == std::string_view::npos) Fail("value name without its closing '\"'");
      text_ = text::Utf16ToUtf8(Units());
      name = text_;
    }
  }
  if (key_ == kNone && !foreignRoot_) Fail("value before the first [key] line");
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos == line.size() || line[pos] != '=') Fail("expected '=' after the value name");
  std::string_view data = TrimBlanksLeft(line.substr(pos + 1));

  std::uint32_t type = REG_SZ;
  if (StartsWith(data, "\"")) {
    data.remove_prefix(1);
  } else if (StartsWith(data, "str:\"")) {
    data.remove_prefix(5);
  } else if (StartsWith(data, "str(")) {
    const std::size_t n = ParseHexNumber(data.substr(4), type);
    if (n == 0 || data.substr(4 + n, 3) != "):\"") Fail("bad string type, expected str(N):\"...\"");
    data.remove_prefix(4 + n + 3);
  } else if (StartsWith(data, "dword:")) {
    std::uint32_t v;
    const std::size_t n = ParseHexNumber(data.substr(6), v);
    if (n == 0 || !TrimBlanksLeft(data.substr(6 + n)).empty()) Fail("bad dword, expected 1 to 8 hex digits");
    Store(name, REG_DWORD, {reinterpret_cast<const std::uint8_t*>(&v), 4});
    return;
  } else if (StartsWith(data, "hex:") || StartsWith(data, "hex(")) {
    type = REG_BINARY;
    std::size_t skip = 4;
    if (data[3] == '(') {
      const std::size_t n = ParseHexNumber(data.substr(4), type);
      if (n == 0 || data.substr(4 + n, 2) != "):") Fail("bad hex type, expected hex(N):");
      skip = 4 + n + 2;
    }
    pendingName_.assign(name);
    pendingType_ = type;
    pendingLine_ = line_;
    bytes_.clear();
    HexLine(data.substr(skip));
    return;
  } else {
    Fail("unknown value type (expected \"...\", str(N):, hex:, hex(N): or dword:)");
  }
  const std::size_t end = Unescape(data, 0, '"');
  if (end == std::string_view::npos) Fail("string without its closing '\"'");
  if (!TrimBlanksLeft(data.substr(end)).empty()) Fail("unexpected text after the closing '\"'");
  units_[unitCount_++] = u'\0';  // room for it is always left
  Store(name, type, AsBytes(Units()));
}

void WineParser::HexLine(std::string_view text) {
  switch (ParseHexList(text, bytes_)) {
    case HexList::Continued: pending_ = true; return;
    case HexList::Done:
      pending_ = false;
      Store(pendingName_, pendingType_, AsBytes(bytes_));
      return;
    case HexList::Bad: pending_ = false; Fail("bad hex data, expected bytes like 0a,ff,\\");
  }
}

KeyId WineParser::IndexKeyLine(std::string_view raw, std::size_t number) {
  line_ = number;
  KeyLine(TrimBlanksLeft(StripCr(raw)));
  return key_;
}

void WineParser::BeginSection(Hive& hive, KeyId key, std::size_t line) {
  hive_ = &hive;
  key_ = key;
  line_ = line;
  sawKey_ = true;
  pending_ = false;
}

void WineParser::BeginSection(std::size_t line) {
  key_ = Hive::Root();  // any key: values go to the target, which knows theirs
  line_ = line;
  sawKey_ = true;
  pending_ = false;
}

void WineParser::EndSection(bool atEnd) {
  if (!pending_) return;
  pending_ = false;
  if (atEnd) {
    line_ = pendingLine_;
    Fail("hex data continued past the end of the file");
  }
  // The key line that follows is where the list was expected to go on.
  ++line_;
  Fail("bad hex data, expected bytes like 0a,ff,\\");
}

ImportResult WineParser::Finish() {
  if (pending_) {
    line_ = pendingLine_;
    Fail("hex data continued past the end of the file");
  }
  return result_;
}

ImportResult ImportWineRegistry(std::string_view bytes, const std::string& name, Hive& hive, const WarningSink& warn) {
  WineParser parser(name, hive, warn);
  ForEachLine(bytes, [&](std::string_view line) { parser.Line(line); });
  return parser.Finish();
}

namespace {

// Wine's escaping: "\" and the delimiters get a backslash, controls their C escape or an octal one, and
// everything beyond ASCII a \x escape of its UTF-16 unit, padded to four digits when a hex digit follows.
void AppendEscaped(std::string& out, std::u16string_view units, char delimiter1, char delimiter2) {
  static constexpr char kEscapes[33] = ".......abtnvfr.............e....";
  char buf[16];
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    const bool nextIsHex = i + 1 < units.size() && units[i + 1] < 128 && IsHexDigit(static_cast<char>(units[i + 1]));
    if (u > 127) {
      std::snprintf(buf, sizeof buf, nextIsHex ? "\\x%04x" : "\\x%x", static_cast<unsigned>(u));
      out += buf;
    } else if (u < 32) {
      if (kEscapes[u] != '.') {
        out += '\\';
        out += kEscapes[u];
      } else {
        const bool nextIsOctal = i + 1 < units.size() && units[i + 1] >= '0' && units[i + 1] <= '7';
        std::snprintf(buf, sizeof buf, nextIsOctal ? "\\%03o" : "\\%o", static_cast<unsigned>(u));
        out += buf;
      }
    } else {
      const char c = static_cast<char>(u);
      if (c == '\\' || c == delimiter1 || c == delimiter2) out += '\\';
      out += c;
    }
  }
}

void AppendValue(std::string& out, const ValueView& v) {
  if (v.name.empty()) {
    out += '@';
  } else {
    out += '"';
    AppendEscaped(out, text::Utf8ToUtf16(v.name), '"', '"');
    out += '"';
  }
  out += '=';
  char buf[32];
  const std::size_t n = v.data.size();
  const bool isString = v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ;
  // Strings only when they end in their terminator, so that reading back gives the same bytes.
  if (isString && n >= 2 && n % 2 == 0 && v.data[n - 1] == 0 && v.data[n - 2] == 0) {
    if (v.type != REG_SZ) {
      std::snprintf(buf, sizeof buf, "str(%x):", static_cast<unsigned>(v.type));
      out += buf;
    }
    std::u16string units(n / 2 - 1, u'\0');
    std::memcpy(units.data(), v.data.data(), n - 2);
    out += '"';
    AppendEscaped(out, units, '"', '"');
    out += "\"\n";
    return;
  }
  if (v.type == REG_DWORD && n == 4) {
    std::uint32_t d;
    std::memcpy(&d, v.data.data(), 4);
    std::snprintf(buf, sizeof buf, "dword:%08x\n", static_cast<unsigned>(d));
    out += buf;
    return;
  }
  const std::size_t lineStart = out.rfind('\n') + 1;
  if (v.type == REG_BINARY) {
    out += "hex:";
  } else {
    std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
    out += buf;
  }
  std::size_t column = out.size() - lineStart;
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned>(v.data[i]));
    out += buf;
    column += 2;
    if (i + 1 < n) {
      out += ',';
      if (++column > 76) {
        out += "\\\n  ";
        column = 2;
      }
    }
  }
  out += '\n';
}

}  // namespace

std::string WriteWineRegistry(const Hive& hive) {
  std::string out;
  out += kWineHeader;
  out += "\n;; All keys relative to HKEY_CURRENT_USER\n";
  const auto now = static_cast<unsigned long long>(std::time(nullptr));
  std::vector<KeyId> pending{Hive::Root()};
  while (!pending.empty()) {
    const KeyId key = pending.back();
    pending.pop_back();
    // Children go on the stack in reverse, so that they come out in their order.
    const std::size_t mark = pending.size();
    for (KeyId c = hive.FirstSubKey(key); c != kNone; c = hive.NextSibling(c)) pending.push_back(c);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    // Every key is written, also one without values: a created key must survive a reload.
    if (key == Hive::Root() && hive.FirstValue(key) == kNone) continue;
    out += "\n[";
    AppendEscaped(out, text::Utf8ToUtf16(hive.KeyPath(key)), '[', ']');
    out += "] " + std::to_string(now) + "\n";
    for (ValueId v = hive.FirstValue(key); v != kNone; v = hive.NextValue(v)) AppendValue(out, hive.Value(v));
  }
  return out;
}

}  // namespace quarn::platform::registry
