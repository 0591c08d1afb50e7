#include "platform/registry/RegistryStore.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/files/FileReplacement.h"
#include "platform/files/RegularFile.h"

namespace quarn::platform::registry {
namespace fs = std::filesystem;

RegistryStore::RegistryStore(WarningSink warn) : warn_(std::move(warn)) {}

void RegistryStore::Warn(const std::string& message) const {
  if (warn_) warn_(message);
}

ImportResult RegistryStore::ImportFile(const std::string& path) {
  if (const auto identity = IdentityOf(path)) importedFiles_.push_back(*identity);
  ++generation_;
  return IndexRegistryFile(path, imported_, warn_);
}

ImportResult RegistryStore::ImportBytes(std::string_view bytes, const std::string& name) {
  ++generation_;
  return ImportRegistryBytes(bytes, name, imported_, warn_);
}

std::string RegistryStore::DefaultOverlayPath() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    return (fs::path(xdg) / "vindra" / "settings.reg").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (fs::path(home) / ".config" / "vindra" / "settings.reg").string();
  }
  return {};
}

void RegistryStore::AttachOverlay(const std::string& path) {
  ++generation_;
  overlay_ = Hive();
  changes_.clear();
  overlayChanged_ = false;
  overlayPath_ = path;
  if (path.empty()) return;
  SettingsRead read = ReadSettingsFile(path, importedFiles_);
  switch (read.state) {
    case SettingsState::Absent:
      return;
    case SettingsState::Loaded:
      overlay_ = std::move(read.hive);
      return;
    case SettingsState::Damaged:
      // Kept where it is until a save is about to replace it: a run that only reads moves nothing.
      Warn("damaged settings file (" + read.reason + "); starting with default settings");
      return;
    case SettingsState::NotOurs:
      Warn(path + ": " + read.reason + "; it is left as it is, and settings of this run will not be saved");
      break;
    case SettingsState::Unreadable:
      Warn(path + ": settings cannot be read (" + read.reason +
           "); the file is left as it is, and settings of this run will not be saved");
      break;
  }
  overlayPath_.clear();
}

bool RegistryStore::SaveOverlay() {
  if (!overlayChanged_) return true;
  if (overlayPath_.empty()) return true;  // kept in memory only
  const fs::path target(overlayPath_);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Saves of other processes wait for this one.
  const FolderLock lock(folder);
  if (!lock.Held()) {
    Warn(overlayPath_ + ": settings not saved: cannot lock " + folder.string() + ": " + lock.Error());
    return false;
  }

  // What the file holds now, with what other processes saved since we read it.
  SettingsRead current = ReadSettingsFile(overlayPath_, importedFiles_);
  switch (current.state) {
    case SettingsState::Absent:
    case SettingsState::Loaded:
      break;
    case SettingsState::Damaged: {
      // Keep the damaged file for whoever wants to look at it, and go on with fresh settings.
      std::string aside = overlayPath_ + ".damaged-" + LocalTimestamp();
      for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = overlayPath_ + ".damaged-" + LocalTimestamp() + "-" + std::to_string(n);
      }
      if (const std::string failed = RenameFile(overlayPath_, aside); !failed.empty()) {
        Warn(overlayPath_ + ": settings not saved: the damaged file cannot be set aside: " + failed);
        return false;
      }
      Warn("damaged settings file set aside as " + aside + " (" + current.reason + ")");
      current.hive = Hive();
      break;
    }
    case SettingsState::NotOurs:
    case SettingsState::Unreadable:
      Warn(overlayPath_ + ": settings not saved: " + current.reason);
      return false;
  }
  for (const Change& change : changes_) {
    const KeyId key = current.hive.CreatePath(change.path);
    if (change.value && key != kNone) current.hive.SetValue(key, change.name, change.type, change.data);
  }
  if (!WriteOverlayFile(current.hive)) return false;
  ++generation_;
  overlay_ = std::move(current.hive);
  changes_.clear();
  overlayChanged_ = false;
  return true;
}

bool RegistryStore::WriteOverlayFile(const Hive& hive) {
  if (const std::string failed = ReplaceWholeFile(overlayPath_, SettingsFileText(hive)); !failed.empty()) {
    Warn(overlayPath_ + ": settings not saved: " + failed);
    return false;
  }
  return true;
}

bool RegistryStore::KeyExists(std::string_view path) const {
  return imported_.FindPath(path) != kNone || overlay_.FindPath(path) != kNone;
}

RegistryStore::LocatedKey RegistryStore::Locate(std::string_view path) const {
  // Kept for one generation, and bounded: a walk over a whole hive must not keep every path it passed.
  constexpr std::size_t kMostLocated = 4096;
  if (!located_.empty() && (located_.begin()->second.generation != generation_ || located_.size() >= kMostLocated)) {
    located_.clear();
  }
  const std::string key(path);
  if (const auto it = located_.find(key); it != located_.end()) return it->second;
  const LocatedKey found{imported_.FindPath(path), overlay_.FindPath(path), generation_};
  located_.emplace(key, found);
  return found;
}

RegistryStore::LocatedKey RegistryStore::Locate(const LocatedKey& from, std::string_view below) const {
  // A key missing from a hive has no subkeys there either.
  return {from.imported == kNone ? kNone : imported_.FindPath(from.imported, below),
          from.overlay == kNone ? kNone : overlay_.FindPath(from.overlay, below), generation_};
}

std::optional<ValueView> RegistryStore::FindValue(const LocatedKey& key, std::string_view name) const {
  for (const auto& [hive, id] : {std::pair{&overlay_, key.overlay}, std::pair{&imported_, key.imported}}) {
    if (id == kNone) continue;
    const ValueId value = hive->FindValue(id, name);
    if (value != kNone) return hive->Value(value);
  }
  return std::nullopt;
}

std::optional<ValueView> RegistryStore::FindValue(std::string_view path, std::string_view name) const {
  for (const Hive* hive : {&overlay_, &imported_}) {
    const KeyId key = hive->FindPath(path);
    if (key == kNone) continue;
    const ValueId value = hive->FindValue(key, name);
    if (value != kNone) return hive->Value(value);
  }
  return std::nullopt;
}

KeyId RegistryStore::CreateOverlayKey(std::string_view path) {
  const bool existed = overlay_.FindPath(path) != kNone;
  const KeyId key = overlay_.CreatePath(path);
  if (!existed && key != kNone) {
    ++generation_;
    overlayChanged_ = true;
    changes_.push_back({std::string(path), false, {}, 0, {}});
  }
  return key;
}

void RegistryStore::WriteValue(std::string_view path, std::string_view name, std::uint32_t type,
                               std::span<const std::uint8_t> data) {
  // A value written as it already stands is no change of this process: recorded, it would undo at the next
  // save what another window saved since (each view writes its whole layout when it closes).
  if (const KeyId existing = overlay_.FindPath(path); existing != kNone) {
    if (const ValueId same = overlay_.FindValue(existing, name); same != kNone) {
      const ValueView current = overlay_.Value(same);
      if (current.type == type && std::ranges::equal(current.data, data)) return;
    }
  }
  const KeyId key = CreateOverlayKey(path);
  overlay_.SetValue(key, name, type, data);
  overlayChanged_ = true;
  changes_.push_back({std::string(path), true, std::string(name), type, {data.begin(), data.end()}});
}

}  // namespace quarn::platform::registry
