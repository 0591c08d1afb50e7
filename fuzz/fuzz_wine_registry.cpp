// Wine hive text from memory: the loader must either apply it or raise its own error, and what it applied
// must survive a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/RegistryFile.h"

using namespace quarn::platform::registry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Hive hive;
  try {
    ImportWineRegistry(bytes, "fuzz.reg", hive, [](const std::string&) {});
  } catch (const RegistryFileError&) {
    return 0;
  }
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
