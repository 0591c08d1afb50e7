#pragma once
// Vindra's own settings file: a Wine registry file whose second line marks it as written by this program.
// Only such a file, or one an older version wrote (unmarked, with keys below a views' settings folder only),
// is ever rewritten or moved; anything else given as the settings file is left exactly as it is.
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/RegularFile.h"
#include "platform/registry/Hive.h"

namespace quarn::platform::registry {

// The folder below an IDE's base key where the views keep their settings.
inline constexpr std::string_view kOwnSettingsFolder = "quarn.toolsapi\\Shortcuts";
// The second line of every settings file this program writes, after Wine's header line.
inline constexpr std::string_view kSettingsMark = ";; Vindra settings file: the views' layout, rewritten by vindra";

enum class SettingsState {
  Absent,  // no file: ours to create
  Loaded,  // ours, read into `hive`
  Damaged,  // ours (marked) but not parsable: `reason` says why
  NotOurs,  // some other file: `reason` says what it is
  Unreadable,  // cannot be read (EACCES, EIO): `reason` says why
};

struct SettingsRead {
  SettingsState state = SettingsState::Absent;
  Hive hive;
  std::string reason;
};

// Reads the file at `path` (never blocking on a FIFO); `inputs` are the registry files read as input, which
// are never ours to keep settings in.
SettingsRead ReadSettingsFile(const std::string& path, const std::vector<FileIdentity>& inputs);
// Whether every key lies on the way to or below a views' settings folder, and at least one below it.
bool HoldsOnlyViewSettings(const Hive& hive);
// The hive as the file's text, marked as ours.
std::string SettingsFileText(const Hive& hive);

}  // namespace quarn::platform::registry
