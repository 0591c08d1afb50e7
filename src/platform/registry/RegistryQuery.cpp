/*
 * Presents a store's imported and overlay hives as one tree, and turns value data into display
 * text. A visit calls FetchLive, looks the path up in both hives, loads the imported values it
 * will need, then walks the keys depth first, each parent before its children, handing every
 * merged key to a callback. The snapshot query is such a visit with a callback that copies what it
 * is given, because the walk reuses its buffers from key to key. The formatting functions touch no
 * hive: they work on a type and raw bytes, and fall back to plain hex.
 */
#include "platform/registry/RegistryQuery.h"

#include <cstring>

#include "platform/WinTypes.h"
#include "platform/text/Text.h"

namespace quarn::platform::registry {

namespace {

// A key of the merged view on the walk's stack: its place in either hive (kNone where that hive lacks it), the
// length of its path in the walk's path buffer, and the next child of each hive still to visit.
struct Frame {
  KeyId imported, overlay;
  std::size_t pathLength;
  KeyId nextImported, nextOverlay;
};

// Holds references to the store's hives and to the callback, so it must not outlive either;
// VisitKeys uses it as a temporary for one run.
class Walk {
public:
  Walk(const RegistryStore& store, const std::function<bool(const KeyVisit&)>& visit)
      : imported_(store.Imported()), overlay_(store.Overlay()), visit_(visit) {}

  // At least one of the two ids must be a real key. A false from the callback ends the whole walk,
  // not just the current branch.
  void Run(KeyId imported, KeyId overlay, bool recurse) {
    path_ = imported != kNone ? imported_.KeyPath(imported) : overlay_.KeyPath(overlay);
    if (!Visit(imported, overlay) || !recurse) return;
    // An explicit stack of cursors: depth is whatever the files hold, and only one path is ever built.
    stack_.push_back(Open(imported, overlay));
    while (!stack_.empty()) {
      // This reference is dead once push_back below grows the stack, so the cursors are advanced
      // before that point.
      Frame& top = stack_.back();
      KeyId i = kNone, o = kNone;
      if (top.nextImported != kNone) {
        i = top.nextImported;
        top.nextImported = imported_.NextSibling(i);
        // Imported children come first, each paired with the overlay key of the same name, if
        // there is one.
        if (top.overlay != kNone) o = overlay_.FindSubKey(top.overlay, imported_.KeyName(i));
      } else if (top.nextOverlay != kNone) {
        o = top.nextOverlay;
        top.nextOverlay = overlay_.NextSibling(o);
        // A name both hives hold was already visited from the imported side; without this check it
        // would appear twice.
        if (top.imported != kNone && imported_.FindSubKey(top.imported, overlay_.KeyName(o)) != kNone) continue;
      } else {
        stack_.pop_back();
        continue;
      }
      // Cuts the path back to the parent's: after visiting "A\B\C", a frame for "A" with length 1
      // restores "A" before the next child's name is added.
      path_.resize(top.pathLength);
      if (!path_.empty()) path_ += '\\';
      path_ += i != kNone ? imported_.KeyName(i) : overlay_.KeyName(o);
      if (!Visit(i, o)) return;
      stack_.push_back(Open(i, o));
    }
  }

private:
  Frame Open(KeyId imported, KeyId overlay) const {
    return {imported, overlay, path_.size(), imported == kNone ? kNone : imported_.FirstSubKey(imported),
            overlay == kNone ? kNone : overlay_.FirstSubKey(overlay)};
  }

  // Builds the merged value list: imported values in their order, then those the overlay alone
  // has. The path and list handed out are overwritten by the next visit.
  bool Visit(KeyId imported, KeyId overlay) {
    values_.clear();
    if (imported != kNone) {
      for (ValueId id = imported_.FirstValue(imported); id != kNone; id = imported_.NextValue(id)) {
        ValueView v = imported_.Value(id);
        if (overlay != kNone) {
          if (const ValueId mine = overlay_.FindValue(overlay, v.name); mine != kNone) {
            const ValueView replacement = overlay_.Value(mine);
            // The type and data come from the overlay, while the name keeps its imported spelling.
            v.type = replacement.type;
            v.data = replacement.data;
          }
        }
        values_.push_back(v);
      }
    }
    if (overlay != kNone) {
      for (ValueId id = overlay_.FirstValue(overlay); id != kNone; id = overlay_.NextValue(id)) {
        const ValueView v = overlay_.Value(id);
        if (imported == kNone || imported_.FindValue(imported, v.name) == kNone) values_.push_back(v);
      }
    }
    return visit_(KeyVisit{path_, values_});
  }

  const Hive& imported_;
  const Hive& overlay_;
  const std::function<bool(const KeyVisit&)>& visit_;
  std::string path_;
  std::vector<Frame> stack_;
  std::vector<ValueView> values_;
};

}  // namespace

// False means neither hive has the key; a walk the callback stopped early still returns true.
bool VisitKeys(const RegistryStore& store, std::string_view path, bool recurse,
               const std::function<bool(const KeyVisit&)>& visit) {
  // Comes before the lookups, so that they see whatever the fetch brings in.
  store.FetchLive(path, recurse);
  const KeyId imported = store.Imported().FindPath(path);
  const KeyId overlay = store.Overlay().FindPath(path);
  if (imported == kNone && overlay == kNone) return false;
  // Every value below is parsed before the first key is handed out, so that a damaged file is reported before
  // anything is printed; in file order from the root, so that the first damaged line of the files is the one.
  const Hive& hive = store.Imported();
  if (imported != kNone && recurse && imported == Hive::Root()) {
    hive.LoadAll();
  } else if (imported != kNone) {
    // For one key or a subtree, loads just the keys the walk will reach, using a stack instead of
    // recursion.
    std::vector<KeyId> pending{imported};
    while (!pending.empty()) {
      const KeyId key = pending.back();
      pending.pop_back();
      hive.Load(key);
      for (KeyId c = recurse ? hive.FirstSubKey(key) : kNone; c != kNone; c = hive.NextSibling(c)) pending.push_back(c);
    }
  }
  Walk(store, visit).Run(imported, overlay, recurse);
  return true;
}

// Copies each name and all data, so the result does not depend on the walk's buffers. A path found
// in neither hive gives an empty list.
std::vector<KeySnapshot> QueryKeys(const RegistryStore& store, std::string_view path, bool recurse) {
  std::vector<KeySnapshot> result;
  VisitKeys(store, path, recurse, [&](const KeyVisit& key) {
    KeySnapshot snapshot{std::string(key.path), {}};
    for (const ValueView& v : key.values) {
      snapshot.values.push_back(ValueSnapshot{std::string(v.name), v.type, {v.data.begin(), v.data.end()}});
    }
    result.push_back(std::move(snapshot));
    return true;
  });
  return result;
}

// Types without a name show their number in hex: 20 gives "REG_UNKNOWN(0x14)".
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
// An odd last byte is dropped: 5 bytes give 2 units.
std::u16string Units(const std::vector<std::uint8_t>& data) {
  std::u16string units(data.size() / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data.data(), units.size() * 2);
  return units;
}
}  // namespace

// Text ends at the first NUL, so anything stored after it is not shown; data without a NUL is used
// whole.
std::string DecodeText(const std::vector<std::uint8_t>& data) {
  std::u16string units = Units(data);
  if (const std::size_t end = units.find(u'\0'); end != std::u16string::npos) units.resize(end);
  return text::Utf16ToUtf8(units);
}

std::vector<std::string> DecodeMultiString(const std::vector<std::uint8_t>& data) {
  std::u16string units = Units(data);
  // "a\0\0b\0\0": the list's closing empty string, then the last string's terminator.
  if (!units.empty() && units.back() == u'\0') units.pop_back();
  // At most two NULs go, so empty strings inside the list survive: "a\0\0b\0\0" becomes "a\0\0b"
  // and splits into "a", "" and "b".
  if (!units.empty() && units.back() == u'\0') units.pop_back();
  std::vector<std::string> strings;
  if (units.empty()) return strings;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = units.find(u'\0', start);
    // For the last string `end` is npos, and substr clamps the huge count to what is left.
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

std::string FormatValue(const ValueSnapshot& value) { return FormatValue(value.type, value.data); }

std::string FormatValue(std::uint32_t type, std::span<const std::uint8_t> bytes) {
  const std::vector<std::uint8_t> d(bytes.begin(), bytes.end());
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: return DecodeText(d);
    case REG_MULTI_SZ: {
      std::string out;
      for (const std::string& s : DecodeMultiString(d)) {
        // The quotes make `out` non-empty even after an empty first string, so the separator is
        // not lost.
        if (!out.empty()) out += ", ";
        out += '"' + s + '"';
      }
      return out;
    }
    case REG_DWORD:
      // A size that does not fit the type falls through to the hex form. Bytes 10 00 00 00 print
      // as "0x00000010 (16)", but three bytes print as hex.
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
