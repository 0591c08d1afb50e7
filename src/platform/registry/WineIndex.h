#pragma once
// Lazy loading of a Wine hive file: one scan finds the key lines (at memory speed: a search for "[" at line
// starts, and a count of line ends for the messages), creates the keys, and leaves each key's value lines as
// a pending section of the hive, parsed on the key's first use. In a big file the search runs on a thread of
// its own while the hive's thread creates the keys. A load of every key of a big file parses the sections
// ahead on other threads, which read the file and lay the values out as the hive stores them, but never touch
// the hive.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/RegularFile.h"
#include "platform/registry/RegistryFile.h"

namespace quarn::platform::registry {

// The bytes of a registry file, read where asked. Throws RegistryFileError.
class ByteSource {
public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Exactly `size` bytes from `offset`, which lie within Size().
  virtual void ReadAt(std::uint64_t offset, char* into, std::size_t size) const = 0;
  // The bytes in place when they are in memory already; empty otherwise.
  virtual std::string_view InMemory() const { return {}; }
};

// A file kept open: a later read of a file that has been changed in place since it was opened is refused, so
// that no key is ever filled from another version of the file than the one its keys came from.
std::shared_ptr<ByteSource> FileBytes(RegularFile file);
std::shared_ptr<ByteSource> MemoryBytes(std::string bytes);

ImportResult IndexWineRegistry(std::shared_ptr<ByteSource> bytes, const std::string& name, Hive& hive,
                               const WarningSink& warn);

}  // namespace quarn::platform::registry
