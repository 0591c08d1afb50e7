#pragma once
// What the program sees of HKEY_CURRENT_USER, for showing it ("vindra reg query"): keys with their values,
// merged from the imported files and our overlay, and the values decoded for display.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryStore.h"

namespace quarn::platform::registry {

struct ValueSnapshot {
  std::string name;  // "" for the default value
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};

struct KeySnapshot {
  std::string path;  // below HKEY_CURRENT_USER, no leading "\", names as first spelled ("" for the root)
  std::vector<ValueSnapshot> values;
};

// One key of the merged view as the walk reaches it. Both views stay valid only during the call; the values'
// names and data lie in the store's hives, and stay valid while the store is not changed.
struct KeyVisit {
  std::string_view path;  // as in KeySnapshot
  std::span<const ValueView> values;
};

// The key at `path` (leading "\" optional) and, with `recurse`, every key below it, parents before children,
// handed to `visit` one at a time: nothing of the tree is copied, so memory stays bounded by the key depth.
// The walk ends early when `visit` returns false (its output cannot be written).
// Keys and values come in the order they were first imported (file order, earlier files first), then those
// only our overlay has, in the order they were written; an overlay value replaces the imported one in place.
// False, with no call, when the key does not exist.
bool VisitKeys(const RegistryStore& store, std::string_view path, bool recurse,
               const std::function<bool(const KeyVisit&)>& visit);
// The same, collected. Empty when the key does not exist.
std::vector<KeySnapshot> QueryKeys(const RegistryStore& store, std::string_view path, bool recurse);

// "REG_SZ", "REG_DWORD", ... and "REG_UNKNOWN(0x1234)" for a type number Windows does not name.
std::string TypeName(std::uint32_t type);

// REG_SZ / REG_EXPAND_SZ / REG_LINK as text, up to the first null character (odd last byte ignored).
std::string DecodeText(const std::vector<std::uint8_t>& data);
// REG_MULTI_SZ as its strings; empty strings between others are kept, the closing terminators are not.
std::vector<std::string> DecodeMultiString(const std::vector<std::uint8_t>& data);
// Lowercase hex bytes joined by `separator`: "0a,ff".
std::string HexBytes(const std::vector<std::uint8_t>& data, std::string_view separator = ",");

// One value as one line of display text: text for strings, "a", "b" lists for REG_MULTI_SZ,
// "0x0000002a (42)" for REG_DWORD and REG_QWORD of the right size, hex bytes for everything else.
std::string FormatValue(const ValueSnapshot& value);
std::string FormatValue(std::uint32_t type, std::span<const std::uint8_t> data);

}  // namespace quarn::platform::registry
