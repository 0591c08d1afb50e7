#pragma once
// HKEY_CURRENT_USER as the program sees it: the imported registry files merged into one read-only hive, and
// an overlay hive of our own that takes every write. Reads see the overlay over the imported keys. The
// overlay is kept in a file of its own, in Wine's format; the imported files are never written.
//
// Or, where the system has a registry of its own (Windows), that registry itself: each key is read into the
// imported hive when it is first asked for, and writes go to the system's registry, below Vindra's own
// settings folder only (kOwnSettingsFolder, below an IDE's base key); every other key is read-only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/registry/Hive.h"
#include "platform/registry/LiveRegistry.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/SettingsFile.h"

namespace quarn::platform::registry {

class RegistryStore {
public:
  explicit RegistryStore(WarningSink warn = {});

  // Applies one more file over what was imported before (later files win; regedit deletions remove what
  // earlier files gave). Throws RegistryFileError ("FILE:LINE: message"). A Wine hive file is read lazily:
  // its keys now, a key's values on first use, when a damaged value line raises RegistryFileError from the
  // read that asked (see IndexRegistryFile).
  ImportResult ImportFile(const std::string& path);
  ImportResult ImportBytes(std::string_view bytes, const std::string& name);

  // Reads from the system's registry from now on, instead of imported files (which must not be given too).
  void AttachLiveRegistry(std::unique_ptr<LiveRegistry> live) { live_ = std::move(live); }
  bool IsLive() const { return live_ != nullptr; }
  // Reads the key at `path` (and, with `recurse`, every key below it) from the system's registry into the
  // imported hive, if it was not read yet; nothing without a live registry.
  void FetchLive(std::string_view path, bool recurse) const;

  // Where our own settings live: $XDG_CONFIG_HOME/vindra/settings.reg, else ~/.config/vindra/settings.reg;
  // empty when neither is known.
  static std::string DefaultOverlayPath();
  // Loads the overlay from `path` and saves it there from now on, if the file is ours (SettingsFile.h): a
  // missing file is an empty overlay. Any other file (unreadable, empty, a regedit export, Wine's own hives,
  // a file also imported) is reported in one warning and never written or moved: the overlay then stays in
  // memory. A file of ours that cannot be parsed is reported, and set aside as PATH.damaged-YYYYMMDD-HHMMSS
  // by the first save, never by a run that only reads. An empty path keeps the overlay in memory only.
  void AttachOverlay(const std::string& path);
  const std::string& OverlayPath() const { return overlayPath_; }

  // SaveOverlay writes the overlay if a write changed it. Other processes may save the same file: under an
  // exclusive lock on its folder the file is read again, this process's changes since its last save are
  // applied to what it holds now, and the result replaces it atomically (a temporary file in the same folder,
  // flushed to disk, renamed over the old one). False, after a warning, when it cannot be written.
  bool OverlayChanged() const { return overlayChanged_; }
  bool SaveOverlay();

  void Warn(const std::string& message) const;

  // Whoever is handed a hive to change may change its keys: every located key is looked up again.
  Hive& Imported() {
    ++generation_;
    return imported_;
  }
  const Hive& Imported() const { return imported_; }
  Hive& Overlay() {
    ++generation_;
    return overlay_;
  }
  const Hive& Overlay() const { return overlay_; }

  // The merged view. Paths are "\"-separated below HKEY_CURRENT_USER.
  bool KeyExists(std::string_view path) const;
  // The overlay's value if it has one, else the imported one.
  std::optional<ValueView> FindValue(std::string_view path, std::string_view name) const;

  // A key found in both hives once, so that reading its values walks no path again. It stays valid until a key
  // of the store is created, imported, deleted or replaced; Current says whether it still is.
  struct LocatedKey {
    KeyId imported = kNone;
    KeyId overlay = kNone;
    std::uint64_t generation = 0;  // never the store's: a default one is not current
    bool Exists() const { return imported != kNone || overlay != kNone; }
  };
  LocatedKey Locate(std::string_view path) const;
  // A key below a located one, found from there; `from` must be current.
  LocatedKey Locate(const LocatedKey& from, std::string_view below) const;
  bool Current(const LocatedKey& key) const { return key.generation == generation_; }
  std::optional<ValueView> FindValue(const LocatedKey& key, std::string_view name) const;
  // Creates the key (with its parents) in the overlay; in the system's registry, below the settings folder only
  // (kNone elsewhere, or when the system refuses, after a warning).
  KeyId CreateOverlayKey(std::string_view path);
  // Sets the value in the overlay; one the overlay already holds with the same type and data changes nothing.
  // False when the system's registry refuses the write (after a warning) or the key lies outside the settings
  // folder.
  bool WriteValue(std::string_view path, std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data);

private:
  // One change to the overlay, kept until it is saved so that it can be applied to what the file holds then.
  struct Change {
    std::string path;
    bool value = false;  // a value set, else a key created
    std::string name;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
  };
  bool WriteOverlayFile(const Hive& hive);

  // The key of the imported hive at `path`, read from the live registry on the way (as each name is spelled
  // there); kNone when it is missing.
  KeyId FetchPath(std::string_view path) const;
  // The same below a key already read.
  KeyId FetchBelow(KeyId from, std::string_view path) const;
  void FetchKey(KeyId key) const;
  bool LiveWritable(std::string_view path) const;

  WarningSink warn_;
  // A cache of the live registry, when there is one: filled by the const readers.
  mutable Hive imported_;
  std::unique_ptr<LiveRegistry> live_;
  mutable std::vector<bool> fetched_;  // by KeyId
  Hive overlay_;
  std::string overlayPath_;
  std::vector<FileIdentity> importedFiles_;  // never taken as the settings file
  std::vector<Change> changes_;
  bool overlayChanged_ = false;
  std::uint64_t generation_ = 1;  // counts the changes to the keys, for LocatedKey
  // The keys located since the last change, by path as asked: the experts open the same few keys again and again.
  // Asked for by the path's text, with no key made for the look-up.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
  };
  mutable std::unordered_map<std::string, LocatedKey, PathHash, std::equal_to<>> located_;
};

}  // namespace quarn::platform::registry
