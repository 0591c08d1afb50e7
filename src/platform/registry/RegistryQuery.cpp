#include "platform/registry/RegistryQuery.h"

#include <cstring>

#include "platform/WinTypes.h"
#include "platform/text/Text.h"

namespace quarn::platform::registry {

namespace {

std::vector<std::uint8_t> Bytes(const ValueView& v) { return {v.data.begin(), v.data.end()}; }

// With `merge`, a value of a name already listed replaces it in place.
void AddValues(const Hive& hive, KeyId key, std::vector<ValueSnapshot>& out, bool merge) {
  if (key == kNone) return;
  for (ValueId id = hive.FirstValue(key); id != kNone; id = hive.NextValue(id)) {
    const ValueView v = hive.Value(id);
    bool replaced = false;
    for (std::size_t i = 0; merge && i < out.size(); ++i) {
      ValueSnapshot& existing = out[i];
      if (text::SameText(existing.name, v.name)) {
        existing.type = v.type;
        existing.data = Bytes(v);
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(ValueSnapshot{std::string(v.name), v.type, Bytes(v)});
  }
}

// A key of the merged view: its place in either hive (kNone where that hive lacks it).
struct MergedKey {
  std::string path;
  KeyId imported;
  KeyId overlay;
};

}  // namespace

std::vector<KeySnapshot> QueryKeys(const RegistryStore& store, std::string_view path, bool recurse) {
  const Hive& imported = store.Imported();
  const Hive& overlay = store.Overlay();
  MergedKey start{"", imported.FindPath(path), overlay.FindPath(path)};
  if (start.imported == kNone && start.overlay == kNone) return {};
  start.path = start.imported != kNone ? imported.KeyPath(start.imported) : overlay.KeyPath(start.overlay);

  std::vector<KeySnapshot> result;
  // An explicit stack: depth is whatever the files hold.
  std::vector<MergedKey> pending{start};
  while (!pending.empty()) {
    MergedKey key = std::move(pending.back());
    pending.pop_back();
    KeySnapshot snapshot{key.path, {}};
    AddValues(imported, key.imported, snapshot.values, false);
    AddValues(overlay, key.overlay, snapshot.values, true);
    result.push_back(std::move(snapshot));
    if (!recurse) break;

    std::vector<MergedKey> children;
    for (KeyId c = key.imported == kNone ? kNone : imported.FirstSubKey(key.imported); c != kNone;
         c = imported.NextSibling(c)) {
      const std::string_view name = imported.KeyName(c);
      const KeyId o = key.overlay == kNone ? kNone : overlay.FindSubKey(key.overlay, name);
      children.push_back({key.path.empty() ? std::string(name) : key.path + "\\" + std::string(name), c, o});
    }
    for (KeyId o = key.overlay == kNone ? kNone : overlay.FirstSubKey(key.overlay); o != kNone;
         o = overlay.NextSibling(o)) {
      const std::string_view name = overlay.KeyName(o);
      if (key.imported != kNone && imported.FindSubKey(key.imported, name) != kNone) continue;
      children.push_back({key.path.empty() ? std::string(name) : key.path + "\\" + std::string(name), kNone, o});
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(std::move(*it));
  }
  return result;
}

std::string TypeName(std::uint32_t type) {
  switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_DWORD_BIG_ENDIAN: return "REG_DWORD_BIG_ENDIAN";
    case REG_LINK: return "REG_LINK";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    case 8: return "REG_RESOURCE_LIST";
    case 9: return "REG_FULL_RESOURCE_DESCRIPTOR";
    case 10: return "REG_RESOURCE_REQUIREMENTS_LIST";
    case REG_QWORD: return "REG_QWORD";
    default: return text::Format("REG_UNKNOWN(0x%x)", static_cast<unsigned>(type));
  }
}

namespace {
std::u16string Units(const std::vector<std::uint8_t>& data) {
  std::u16string units(data.size() / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data.data(), units.size() * 2);
  return units;
}
}  // namespace

std::string DecodeText(const std::vector<std::uint8_t>& data) {
  std::u16string units = Units(data);
  if (const std::size_t end = units.find(u'\0'); end != std::u16string::npos) units.resize(end);
  return text::Utf16ToUtf8(units);
}

std::vector<std::string> DecodeMultiString(const std::vector<std::uint8_t>& data) {
  std::u16string units = Units(data);
  // "a\0\0b\0\0": the list's closing empty string, then the last string's terminator.
  if (!units.empty() && units.back() == u'\0') units.pop_back();
  if (!units.empty() && units.back() == u'\0') units.pop_back();
  std::vector<std::string> strings;
  if (units.empty()) return strings;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = units.find(u'\0', start);
    strings.push_back(text::Utf16ToUtf8(std::u16string_view(units).substr(start, end - start)));
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return strings;
}

std::string HexBytes(const std::vector<std::uint8_t>& data, std::string_view separator) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * (2 + separator.size()));
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out += separator;
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

std::string FormatValue(const ValueSnapshot& value) {
  const auto& d = value.data;
  switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      return DecodeText(d);
    case REG_MULTI_SZ: {
      std::string out;
      for (const std::string& s : DecodeMultiString(d)) {
        if (!out.empty()) out += ", ";
        out += '"' + s + '"';
      }
      return out;
    }
    case REG_DWORD:
      if (d.size() == 4) {
        std::uint32_t v;
        std::memcpy(&v, d.data(), 4);
        return text::Format("0x%08x (%u)", static_cast<unsigned>(v), static_cast<unsigned>(v));
      }
      break;
    case REG_QWORD:
      if (d.size() == 8) {
        std::uint64_t v;
        std::memcpy(&v, d.data(), 8);
        return text::Format("0x%016llx (%llu)", static_cast<unsigned long long>(v), static_cast<unsigned long long>(v));
      }
      break;
    default: break;
  }
  return HexBytes(d);
}

}  // namespace quarn::platform::registry
