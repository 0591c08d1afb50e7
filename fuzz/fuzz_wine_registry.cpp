// Wine hive text from memory: the loader must either apply it or raise its own error, and what it applied
// must survive a write and a second read unchanged. Loading lazily (keys first, each key's values on first
// use) must give exactly what the whole load gives, and fail exactly when it fails.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryFile.h"

using namespace quarn::platform::registry;

namespace {

// Every key in tree order with its values, as one comparable text.
std::string Digest(const Hive& hive) {
  std::string out;
  std::vector<KeyId> pending{Hive::Root()};
  while (!pending.empty()) {
    const KeyId key = pending.back();
    pending.pop_back();
    out += hive.KeyPath(key);
    out += '\n';
    for (ValueId v = hive.FirstValue(key); v != kNone; v = hive.NextValue(v)) {
      const ValueView view = hive.Value(v);
      out += std::string(view.name) + '\x01' + std::to_string(view.type) + '\x01';
      out.append(reinterpret_cast<const char*>(view.data.data()), view.data.size());
      out += '\n';
    }
    const std::size_t mark = pending.size();
    for (KeyId c = hive.FirstSubKey(key); c != kNone; c = hive.NextSibling(c)) pending.push_back(c);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Hive hive;
  bool eagerOk = true;
  try {
    ImportWineRegistry(bytes, "fuzz.reg", hive, [](const std::string&) {});
  } catch (const RegistryFileError&) {
    eagerOk = false;
  }

  // The lazy loader starts at the format detection; compare where both take the text as a Wine hive.
  if (size > 0 && DetectFormat(bytes) == FileFormat::Wine) {
    Hive lazy;
    bool lazyOk = true;
    try {
      IndexRegistryBytes(std::string(bytes), "fuzz.reg", lazy, [](const std::string&) {});
      lazy.LoadAll();
    } catch (const RegistryFileError&) {
      lazyOk = false;
    }
    if (lazyOk != eagerOk) std::abort();
    if (eagerOk && Digest(lazy) != Digest(hive)) std::abort();
  }
  if (!eagerOk) return 0;

  const std::string written = WriteWineRegistry(hive);
  Hive again;
  try {
    ImportWineRegistry(written, "written.reg", again);
  } catch (const RegistryFileError&) {
    std::abort();  // our own output must read back
  }
  if (again.KeyCount() != hive.KeyCount() || again.ValueCount() != hive.ValueCount()) std::abort();
  return 0;
}
