#pragma once
// Registry files in the two text formats found in the wild, applied to a hive:
// - Wine's own hive files ("WINE REGISTRY Version 2": user.reg, userdef.reg, system.reg), key paths relative
//   to the hive, everything outside ASCII written as \x escapes of UTF-16 units;
// - regedit exports ("Windows Registry Editor Version 5.00", UTF-16LE with BOM or UTF-8; "REGEDIT4" in
//   Windows-1252), key paths from a root such as HKEY_CURRENT_USER, with key and value deletions.
// Every loader throws RegistryFileError, and nothing else, on any input; reading a file may also throw
// FileOutOfMemoryError (platform/files/RegularFile.h) when the hive outgrows memory.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/Hive.h"
#include "platform/registry/RegistryFileError.h"

namespace quarn::platform::registry {

enum class FileFormat { Wine, Regedit5, Regedit4 };

// Where a loader reports what is worth knowing but not an error (keys of another root skipped).
using WarningSink = std::function<void(const std::string&)>;

struct ImportResult {
  FileFormat format = FileFormat::Wine;
  std::size_t keys = 0;  // key lines applied
  std::size_t values = 0;  // values set
  std::size_t deletions = 0;  // keys and values deleted
  std::size_t skippedKeys = 0;  // key lines under a root other than HKEY_CURRENT_USER
  std::size_t pendingSections = 0;  // lazy loading: keys' value lines left to parse on first use
};

// Which format the bytes are in, by their header; a Wine hive body without its header line (a key line with
// a timestamp or a "\\"-escaped path first) counts as Wine. nullopt when it is none of them.
std::optional<FileFormat> DetectFormat(std::string_view bytes);

// Applies the file to the hive: keys and values are created or replaced, regedit deletions remove what is
// there. `name` is used in error messages. On an error the hive keeps what was applied before it.
ImportResult ImportRegistryBytes(std::string_view bytes, const std::string& name, Hive& hive,
                                 const WarningSink& warn = {});
// The same from a file, which is read in pieces: a Wine hive of any size is never held whole in memory. Only a
// regular file is read, and opening it never waits (a FIFO is refused).
ImportResult ImportRegistryFile(const std::string& path, Hive& hive, const WarningSink& warn = {});

// Lazy loading: the keys now, each key's values when they are first asked for (see Hive); the file stays
// open for that (a small one is kept in memory instead), and is never written. A damaged value line is
// reported then, naming the file and its line; key lines and the lines before the first key are checked now.
// Regedit exports are applied whole at once.
ImportResult IndexRegistryFile(const std::string& path, Hive& hive, const WarningSink& warn = {});
// The same over bytes in memory, which the hive keeps.
ImportResult IndexRegistryBytes(std::string bytes, const std::string& name, Hive& hive, const WarningSink& warn = {});

// The format-specific loaders, for callers who know the format (fuzzing, tests).
ImportResult ImportWineRegistry(std::string_view bytes, const std::string& name, Hive& hive,
                                const WarningSink& warn = {});
ImportResult ImportRegedit(std::string_view bytes, const std::string& name, Hive& hive, const WarningSink& warn = {});

// The hive in Wine's format, keys in tree order; ImportWineRegistry reads it back to the same keys and values.
std::string WriteWineRegistry(const Hive& hive);

}  // namespace quarn::platform::registry
