#include "platform/registry/RegistryStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace quarn::platform::registry {
namespace fs = std::filesystem;

RegistryStore::RegistryStore(WarningSink warn) : warn_(std::move(warn)) {}

void RegistryStore::Warn(const std::string& message) const {
  if (warn_) warn_(message);
}

ImportResult RegistryStore::ImportFile(const std::string& path) { return IndexRegistryFile(path, imported_, warn_); }

ImportResult RegistryStore::ImportBytes(std::string_view bytes, const std::string& name) {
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

namespace {

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

void RegistryStore::AttachOverlay(const std::string& path) {
  overlay_ = Hive();
  overlayChanged_ = false;
  overlayPath_ = path;
  if (path.empty()) return;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return;  // no settings yet
  if (!fs::is_regular_file(fs::status(path, ec))) {
    // Something else stands there: not ours to move or overwrite.
    Warn(path + ": is not a regular file; settings of this run will not be saved");
    overlayPath_.clear();
    return;
  }
  try {
    Hive loaded;
    const ImportResult result = ImportRegistryFile(path, loaded);
    if (result.format != FileFormat::Wine) throw RegistryFileError(path, 1, "not in the Wine registry format");
    overlay_ = std::move(loaded);
    return;
  } catch (const RegistryFileError& e) {
    // Keep the damaged file for whoever wants to look at it, and go on with fresh settings.
    std::string aside = path + ".damaged-" + Timestamp();
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = path + ".damaged-" + Timestamp() + "-" + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) == 0) {
      Warn("damaged settings file set aside as " + aside + " (" + e.what() + "); starting with fresh settings");
    } else {
      Warn("damaged settings file (" + std::string(e.what()) + ") cannot be set aside: " + ErrnoText() +
           "; settings of this run will not be saved");
      overlayPath_.clear();
    }
  }
}

bool RegistryStore::SaveOverlay() {
  if (!overlayChanged_) return true;
  if (overlayPath_.empty()) return true;  // kept in memory only
  const fs::path target(overlayPath_);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string content = WriteWineRegistry(overlay_);

  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    Warn(overlayPath_ + ": settings not saved: cannot create a file in " + folder.string() + ": " + ErrnoText());
    return false;
  }
  auto fail = [&](const std::string& what) {
    const std::string reason = ErrnoText();
    ::close(fd);
    ::unlink(temp.c_str());
    Warn(overlayPath_ + ": settings not saved: " + what + ": " + reason);
    return false;
  };
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write " + temp);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("cannot flush " + temp);
  if (::close(fd) != 0) {
    const std::string reason = ErrnoText();
    ::unlink(temp.c_str());
    Warn(overlayPath_ + ": settings not saved: cannot close " + temp + ": " + reason);
    return false;
  }
  if (::rename(temp.c_str(), overlayPath_.c_str()) != 0) {
    const std::string reason = ErrnoText();
    ::unlink(temp.c_str());
    Warn(overlayPath_ + ": settings not saved: cannot rename " + temp + ": " + reason);
    return false;
  }
  // The rename itself must reach the disk too.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  overlayChanged_ = false;
  return true;
}

bool RegistryStore::KeyExists(std::string_view path) const {
  return imported_.FindPath(path) != kNone || overlay_.FindPath(path) != kNone;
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
  if (!existed && key != kNone) overlayChanged_ = true;
  return key;
}

void RegistryStore::WriteValue(std::string_view path, std::string_view name, std::uint32_t type,
                               std::span<const std::uint8_t> data) {
  const KeyId key = CreateOverlayKey(path);
  overlay_.SetValue(key, name, type, data);
  overlayChanged_ = true;
}

}  // namespace quarn::platform::registry
