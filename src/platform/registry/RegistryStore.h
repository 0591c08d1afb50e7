#pragma once
// HKEY_CURRENT_USER as the program sees it: the imported registry files merged into one read-only hive, and
// an overlay hive of our own that takes every write. Reads see the overlay over the imported keys. The
// overlay is kept in a file of its own, in Wine's format; the imported files are never written.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/registry/Hive.h"
#include "platform/registry/RegistryFile.h"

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

  // Where our own settings live: $XDG_CONFIG_HOME/vindra/settings.reg, else ~/.config/vindra/settings.reg;
  // empty when neither is known.
  static std::string DefaultOverlayPath();
  // Loads the overlay from `path` (a missing file is an empty overlay) and saves it there from now on. A
  // damaged file is reported once through the warning sink, set aside as PATH.damaged-YYYYMMDD-HHMMSS and
  // replaced at the next save. An empty path keeps the overlay in memory only.
  void AttachOverlay(const std::string& path);
  const std::string& OverlayPath() const { return overlayPath_; }

  // Marks the overlay changed; SaveOverlay writes it if it is (atomically: a temporary file in the same
  // folder, flushed to disk, renamed over the old one). False, after a warning, when it cannot be written.
  void MarkOverlayChanged() { overlayChanged_ = true; }
  bool OverlayChanged() const { return overlayChanged_; }
  bool SaveOverlay();

  void SetWarningSink(WarningSink warn) { warn_ = std::move(warn); }
  void Warn(const std::string& message) const;

  Hive& Imported() { return imported_; }
  const Hive& Imported() const { return imported_; }
  Hive& Overlay() { return overlay_; }
  const Hive& Overlay() const { return overlay_; }

  // The merged view. Paths are "\"-separated below HKEY_CURRENT_USER.
  bool KeyExists(std::string_view path) const;
  // The overlay's value if it has one, else the imported one.
  std::optional<ValueView> FindValue(std::string_view path, std::string_view name) const;
  // Creates the key (with its parents) in the overlay.
  KeyId CreateOverlayKey(std::string_view path);
  void WriteValue(std::string_view path, std::string_view name, std::uint32_t type,
                  std::span<const std::uint8_t> data);

private:
  WarningSink warn_;
  Hive imported_;
  Hive overlay_;
  std::string overlayPath_;
  bool overlayChanged_ = false;
};

}  // namespace quarn::platform::registry
