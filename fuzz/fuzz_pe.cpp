// Bytes as a PE image: the reader, then the queries the version information makes of what it finds. The
// same bytes are also walked as a version block directly, so that the walker is reached without a PE.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/pe/PeReader.h"
#include "platform/pe/VersionInfo.h"
#include "platform/text/Text.h"
#include "repository/IFileVersionInformation.h"

namespace {

namespace pe = quarn::platform::pe;

void QueryAll(std::span<const std::uint8_t> block) {
  (void)pe::QueryFixedFileInfo(block);
  const auto translations = pe::QueryTranslations(block);
  const std::uint32_t first = translations.empty() ? 0x04E40409 : translations.front();
  const std::string prefix =
      quarn::platform::text::Format("\\StringFileInfo\\%4.4x%4.4x\\", first & 0xFFFF, first >> 16);
  for (std::size_t kind = 1; kind < quarn::shortcut::repository::kVersionInformationCount; ++kind) {
    const std::string path = prefix + quarn::shortcut::repository::TVersionInformationNames[kind];
    const void* value = nullptr;
    std::uint32_t length = 0;
    if (pe::QueryValue(block, path, value, length)) {
      // Read every character the length promises, as the version information does.
      const auto* p = static_cast<const volatile std::uint8_t*>(value);
      std::uint32_t sum = 0;
      for (std::uint32_t i = 0; i < 2 * length; ++i) sum += p[i];
      (void)sum;
    }
    (void)pe::QueryString(block, path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const pe::VersionResource resource = pe::ReadVersionResource(bytes);
  if (resource.Ok()) {
    QueryAll(resource.block);
    // The pointer form, as the system services call it on a buffer GetFileVersionInfo filled.
    const void* value = nullptr;
    std::uint32_t length = 0;
    (void)pe::VerQueryValue(resource.block.data(), "\\VarFileInfo\\Translation", value, length);
  }
  QueryAll(bytes);
  return 0;
}
