// regedit exports (and anything else) through the format detection: either applied or the loader's own error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/registry/RegistryFile.h"

using namespace quarn::platform::registry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Hive hive;
  try {
    ImportRegistryBytes(bytes, "fuzz.reg", hive, [](const std::string&) {});
  } catch (const RegistryFileError&) {
  }
  // A header-less body goes straight to the regedit reader too.
  Hive direct;
  try {
    ImportRegedit(bytes, "fuzz.reg", direct);
  } catch (const RegistryFileError&) {
  }
  return 0;
}
