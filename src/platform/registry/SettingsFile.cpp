#include "platform/registry/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/registry/RegistryFile.h"
#include "platform/text/Text.h"

namespace quarn::platform::registry {
namespace {

constexpr std::string_view kWineHeader = "WINE REGISTRY Version 2";

std::string_view LineAt(std::string_view text, std::size_t& pos) {
  const std::size_t end = std::min(text.find('\n', pos), text.size());
  std::string_view line = text.substr(pos, end - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = end + 1;
  return line;
}

bool IsMarked(std::string_view bytes) {
  std::size_t pos = 0;
  return LineAt(bytes, pos) == kWineHeader && pos < bytes.size() && LineAt(bytes, pos).starts_with(kSettingsMark);
}

// Whether the key lies below a settings folder, or leads to one; `below` says which of the two it is.
bool Check(const Hive& hive, KeyId key, bool below, std::string_view parentName, bool& foreign) {
  const std::string_view name = hive.KeyName(key);
  const std::size_t split = kOwnSettingsFolder.find('\\');
  below = below || (key != Hive::Root() && text::SameTextAscii(parentName, kOwnSettingsFolder.substr(0, split)) &&
                    text::SameTextAscii(name, kOwnSettingsFolder.substr(split + 1)));
  bool leads = below;
  for (KeyId child = hive.FirstSubKey(key); child != kNone; child = hive.NextSibling(child)) {
    leads = Check(hive, child, below, name, foreign) || leads;
  }
  if (!below && (hive.FirstValue(key) != kNone || (key != Hive::Root() && !leads))) foreign = true;
  return leads;
}

}  // namespace

bool HoldsOnlyViewSettings(const Hive& hive) {
  bool foreign = false;
  const bool any = Check(hive, Hive::Root(), false, {}, foreign);
  return any && !foreign;
}

std::string SettingsFileText(const Hive& hive) {
  std::string text = WriteWineRegistry(hive);
  const std::size_t firstLineEnd = text.find('\n') + 1;
  text.insert(firstLineEnd, std::string(kSettingsMark) + "\n");
  return text;
}

SettingsRead ReadSettingsFile(const std::string& path, const std::vector<FileIdentity>& inputs) {
  SettingsRead read;
  auto answer = [&read](SettingsState state, std::string reason) {
    read.state = state;
    read.reason = std::move(reason);
    return std::move(read);
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return answer(SettingsState::Absent, {});  // nothing there to lose
    return answer(SettingsState::Unreadable, std::strerror(errno));
  }
  struct stat st {};
  std::string bytes;
  int error = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (error == 0 && S_ISREG(st.st_mode)) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (error != 0) return answer(SettingsState::Unreadable, std::strerror(error));
  if (!S_ISREG(st.st_mode)) return answer(SettingsState::NotOurs, "is not a regular file");
  if (std::find(inputs.begin(), inputs.end(), FileIdentity{st.st_dev, st.st_ino}) != inputs.end()) {
    return answer(SettingsState::NotOurs, "is read as a registry file (--reg, --prefix) and cannot keep settings too");
  }
  if (bytes.empty()) return answer(SettingsState::NotOurs, "is empty, not a settings file Vindra wrote");
  const bool marked = IsMarked(bytes);
  try {
    const ImportResult result = ImportRegistryBytes(bytes, path, read.hive);
    if (result.format != FileFormat::Wine) {
      if (marked) return answer(SettingsState::Damaged, path + ": not in the Wine registry format");
      return answer(SettingsState::NotOurs, "is a regedit export, not a settings file Vindra wrote");
    }
  } catch (const RegistryFileError& e) {
    if (marked) return answer(SettingsState::Damaged, e.what());
    return answer(SettingsState::NotOurs, "is not a settings file Vindra wrote");
  }
  if (!marked && !HoldsOnlyViewSettings(read.hive)) {
    return answer(SettingsState::NotOurs, "holds keys that are not Vindra's settings");
  }
  return answer(SettingsState::Loaded, {});
}

}  // namespace quarn::platform::registry
