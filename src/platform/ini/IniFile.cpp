#include "platform/ini/IniFile.h"

#include <array>
#include <cstring>
#include <stdexcept>

#include "platform/text/Text.h"

namespace quarn::platform::ini {
namespace {

// Names and values are kept as offsets into the parsed text, so that the text is held once and the tables stay
// small; names whose case folding is not plain ASCII lowering live in a second buffer, marked by this bit.
constexpr std::uint32_t kFoldedBit = 0x80000000u;
constexpr std::size_t kMaxText = 0x7FFFFFFFu;

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

inline std::uint64_t Load64(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

std::uint64_t HashBytes(const char* p, std::size_t n) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  while (n >= 8) {
    h = Mix(h ^ Load64(p), 0xBF58476D1CE4E5B9ull);
    p += 8;
    n -= 8;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, p, n);
  return Mix(h ^ tail, 0x94D049BB133111EBull);
}

// The first CR or LF at or after p, or end.
inline const char* FindLineBreak(const char* p, const char* end) {
  while (end - p >= 8) {
    const std::uint64_t v = Load64(p);
    const std::uint64_t lf = v ^ (kOnes * '\n');
    const std::uint64_t cr = v ^ (kOnes * '\r');
    // Bytes that are zero in lf or cr; a false mark can only sit above a true one, and the lowest is taken.
    const std::uint64_t hits = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
    if (hits) return p + (__builtin_ctzll(hits) >> 3);
    p += 8;
  }
  while (p < end && *p != '\n' && *p != '\r') ++p;
  return p;
}

inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool IsAscii(std::string_view s) {
  const char* p = s.data();
  const char* end = p + s.size();
  std::uint64_t any = 0;
  for (; end - p >= 8; p += 8) any |= Load64(p);
  for (; p < end; ++p) any |= static_cast<unsigned char>(*p);
  return (any & kHighs) == 0;
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
  }
  // A dangling odd byte is an incomplete unit.
  if (bytes.size() % 2 != 0) units += char16_t{0xFFFD};
  return text::Utf16ToUtf8(units);
}

// Windows-1252 to UTF-8, copying runs of ASCII whole: INI files are mostly ASCII with the odd accent.
std::string Cp1252ToUtf8(std::string_view bytes) {
  static const auto kHigh = [] {
    std::array<std::string, 128> table;
    for (int b = 0x80; b <= 0xFF; ++b) table[b - 0x80] = text::Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
    return table;
  }();
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    const char* run = p;
    while (end - p >= 8 && (Load64(p) & kHighs) == 0) p += 8;
    while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p < end) out += kHigh[static_cast<unsigned char>(*p++) - 0x80];
  }
  return out;
}

}  // namespace

std::string DecodeIniText(std::string bytes) {
  const std::string_view b = bytes;
  if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.erase(0, 3);
    if (IsAscii(bytes) || text::IsValidUtf8(bytes)) return bytes;
    return text::Utf16ToUtf8(text::Utf8ToUtf16(bytes));
  }
  if (b.size() >= 2 && b.substr(0, 2) == "\xFF\xFE") return Utf16BytesToUtf8(b.substr(2), false);
  if (b.size() >= 2 && b.substr(0, 2) == "\xFE\xFF") return Utf16BytesToUtf8(b.substr(2), true);
  if (IsAscii(bytes)) return bytes;
  return Cp1252ToUtf8(bytes);
}

struct IniFile::Store {
  // Each section indexes its own keys: they are mostly written together, so a section's table stays in cache
  // while it fills. A key slot holds 32 bits of the name's hash above the key's index + 1 (0 is empty), so that
  // probing compares hashes without touching the keys.
  struct Section {
    std::uint64_t hash;
    std::uint32_t nameOff, nameLen;
    std::uint32_t keyCount = 0;
    std::vector<std::uint64_t> keySlots;
  };
  struct Key {
    std::uint32_t nameOff, nameLen, valueOff, valueLen;
  };

  std::string text;  // the decoded file; key and section names in it are folded in place
  std::string folded;  // folded names that are not plain ASCII
  std::vector<Section> sections;
  std::vector<std::uint32_t> sectionSlots;  // open addressing; 0 is empty, else index + 1
  std::vector<Key> keys;

  const char* Name(std::uint32_t off) const {
    return (off & kFoldedBit) ? folded.data() + (off & ~kFoldedBit) : text.data() + off;
  }
  bool NameIs(std::uint32_t off, std::uint32_t len, std::string_view name) const {
    return len == name.size() && std::memcmp(Name(off), name.data(), len) == 0;
  }

  // Keeps the load below 3/4 so that linear probing stays short.
  void ReserveSection() {
    if ((sections.size() + 1) * 4 <= sectionSlots.size() * 3) return;
    const std::size_t capacity = sectionSlots.empty() ? 64 : sectionSlots.size() * 2;
    sectionSlots.assign(capacity, 0);
    for (std::size_t n = 0; n < sections.size(); ++n) {
      std::size_t i = sections[n].hash & (capacity - 1);
      while (sectionSlots[i] != 0) i = (i + 1) & (capacity - 1);
      sectionSlots[i] = static_cast<std::uint32_t>(n + 1);
    }
  }
  static void ReserveKey(Section& section) {
    if ((section.keyCount + 1) * 4 <= section.keySlots.size() * 3) return;
    const std::size_t capacity = section.keySlots.empty() ? 16 : section.keySlots.size() * 2;
    std::vector<std::uint64_t> slots(capacity, 0);
    for (const std::uint64_t slot : section.keySlots) {
      if (slot == 0) continue;
      std::size_t i = (slot >> 32) & (capacity - 1);
      while (slots[i] != 0) i = (i + 1) & (capacity - 1);
      slots[i] = slot;
    }
    section.keySlots = std::move(slots);
  }

  // Slot holding the section of that folded name, or the empty slot where it would go.
  std::uint32_t& SectionSlot(std::string_view name, std::uint64_t hash) {
    const std::size_t mask = sectionSlots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      std::uint32_t& slot = sectionSlots[i];
      if (slot == 0) return slot;
      const Section& s = sections[slot - 1];
      if (s.hash == hash && NameIs(s.nameOff, s.nameLen, name)) return slot;
    }
  }
  std::uint64_t& KeySlot(Section& section, std::string_view name, std::uint32_t hash) {
    const std::size_t mask = section.keySlots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      std::uint64_t& slot = section.keySlots[i];
      if (slot == 0) return slot;
      if ((slot >> 32) != hash) continue;
      const Key& k = keys[static_cast<std::uint32_t>(slot) - 1];
      if (NameIs(k.nameOff, k.nameLen, name)) return slot;
    }
  }

  struct FoldedName {
    std::uint32_t off, len;
    std::uint64_t hash;
  };
  // Folds the name at [b, e) of the text: ASCII in place, anything else into the second buffer.
  FoldedName Fold(char* b, char* e) {
    bool ascii = true;
    for (char* p = b; p < e; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      if (static_cast<unsigned>(c - 'A') < 26u) *p = static_cast<char>(c + ('a' - 'A'));
      ascii &= c < 0x80;
    }
    const auto len = static_cast<std::size_t>(e - b);
    if (ascii) return {static_cast<std::uint32_t>(b - text.data()), static_cast<std::uint32_t>(len), HashBytes(b, len)};
    const std::string f = text::FoldCase(std::string_view(b, len));
    if (folded.size() + f.size() > kMaxText) throw std::length_error("INI file too large");
    const auto off = static_cast<std::uint32_t>(folded.size());
    folded += f;
    return {off | kFoldedBit, static_cast<std::uint32_t>(f.size()), HashBytes(f.data(), f.size())};
  }
};

IniFile::IniFile() : store_(std::make_unique<Store>()) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

IniFile IniFile::FromBytes(std::string bytes) {
  IniFile ini;
  ini.Load(std::move(bytes));
  return ini;
}

IniFile IniFile::FromUtf8(std::string text) {
  IniFile ini;
  ini.Parse(std::move(text));
  return ini;
}

void IniFile::Load(std::string bytes) { Parse(DecodeIniText(std::move(bytes))); }

void IniFile::Clear() { store_ = std::make_unique<Store>(); }

void IniFile::Parse(std::string text) {
  if (text.size() > kMaxText) throw std::length_error("INI file too large");
  auto store = std::make_unique<Store>();
  Store& s = *store;
  s.text = std::move(text);

  constexpr std::uint32_t kNoSection = 0xFFFFFFFFu;
  std::uint32_t section = kNoSection;
  char* const base = s.text.data();
  char* p = base;
  char* const end = base + s.text.size();
  while (p < end) {
    char* lineEnd = const_cast<char*>(FindLineBreak(p, end));
    char* next = lineEnd + 1;
    if (lineEnd < end && *lineEnd == '\r' && next < end && *next == '\n') ++next;

    char* b = p;
    char* e = lineEnd;
    p = next;
    while (b < e && IsBlank(*b)) ++b;
    while (e > b && IsBlank(e[-1])) --e;
    if (b == e || *b == ';') continue;

    if (*b == '[' && e - b >= 2 && e[-1] == ']') {
      char* nb = b + 1;
      char* ne = e - 1;
      while (nb < ne && IsBlank(*nb)) ++nb;
      while (ne > nb && IsBlank(ne[-1])) --ne;
      const Store::FoldedName name = s.Fold(nb, ne);
      s.ReserveSection();
      std::uint32_t& slot = s.SectionSlot(std::string_view(s.Name(name.off), name.len), name.hash);
      if (slot != 0) {
        // A repeated section is skipped whole: the first occurrence of a name answers, sections included.
        section = kNoSection;
        continue;
      }
      s.sections.push_back({name.hash, name.off, name.len, 0, {}});
      slot = static_cast<std::uint32_t>(s.sections.size());
      section = slot - 1;
      continue;
    }
    if (section == kNoSection) continue;

    char* eq = static_cast<char*>(std::memchr(b, '=', static_cast<std::size_t>(e - b)));
    if (eq == nullptr) continue;
    char* ne = eq;
    while (ne > b && IsBlank(ne[-1])) --ne;
    char* vb = eq + 1;
    while (vb < e && IsBlank(*vb)) ++vb;

    const Store::FoldedName name = s.Fold(b, ne);
    Store::Section& current = s.sections[section];
    Store::ReserveKey(current);
    const auto hash = static_cast<std::uint32_t>(name.hash >> 32);
    std::uint64_t& slot = s.KeySlot(current, std::string_view(s.Name(name.off), name.len), hash);
    if (slot != 0) continue;  // the first occurrence answers
    s.keys.push_back({name.off, name.len, static_cast<std::uint32_t>(vb - base), static_cast<std::uint32_t>(e - vb)});
    slot = static_cast<std::uint64_t>(hash) << 32 | s.keys.size();
    ++current.keyCount;
  }
  store_ = std::move(store);
}

std::optional<std::string_view> IniFile::Find(std::string_view section, std::string_view ident) const {
  if (!store_ || store_->keys.empty()) return std::nullopt;
  Store& s = *store_;
  const std::string foldedSection = text::FoldCase(section);
  const std::uint32_t& sectionSlot =
      s.SectionSlot(foldedSection, HashBytes(foldedSection.data(), foldedSection.size()));
  if (sectionSlot == 0) return std::nullopt;
  Store::Section& found = s.sections[sectionSlot - 1];
  if (found.keyCount == 0) return std::nullopt;
  const std::string foldedIdent = text::FoldCase(ident);
  const auto hash = static_cast<std::uint32_t>(HashBytes(foldedIdent.data(), foldedIdent.size()) >> 32);
  const std::uint64_t keySlot = s.KeySlot(found, foldedIdent, hash);
  if (keySlot == 0) return std::nullopt;
  const Store::Key& k = s.keys[static_cast<std::uint32_t>(keySlot) - 1];
  return std::string_view(s.text.data() + k.valueOff, k.valueLen);
}

std::string IniFile::ReadString(std::string_view section, std::string_view ident, std::string_view defaultValue) const {
  const auto value = Find(section, ident);
  return std::string(value ? *value : defaultValue);
}

std::size_t IniFile::SectionCount() const { return store_ ? store_->sections.size() : 0; }
std::size_t IniFile::KeyCount() const { return store_ ? store_->keys.size() : 0; }

}  // namespace quarn::platform::ini
