/*
 * Decides whether a file may be used, and later overwritten, as the settings file, and produces
 * the text that passes this test again. ReadSettingsFile rules out registry inputs and things that
 * are not regular files, then looks for the mark, then parses. The mark decides how a parse
 * failure is judged: a marked file is Damaged, an unmarked one NotOurs. A file that parses without
 * the mark must pass the key check in HoldsOnlyViewSettings.
 */
#include "platform/registry/SettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/registry/RegistryFile.h"
#include "platform/text/Text.h"

namespace quarn::platform::registry {
namespace {

constexpr std::string_view kWineRegistryHeader = "WINE REGISTRY Version 2";

// Moves `pos` past the line break. For "ab\r\ncd" it returns "ab" with pos 4, then "cd" with pos
// 7, one past the size of 6; substr would throw on a further call, so callers test `pos` first.
std::string_view LineAt(std::string_view text, std::size_t& pos) {
  const std::size_t end = std::min(text.find('\n', pos), text.size());
  std::string_view line = text.substr(pos, end - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = end + 1;
  return line;
}

bool IsMarked(std::string_view bytes) {
  std::size_t pos = 0;
  return LineAt(bytes, pos) == kWineRegistryHeader && pos < bytes.size() &&
         LineAt(bytes, pos).starts_with(kSettingsMark);
}

// Whether the key lies below a settings folder, or leads to one; `below` says which of the two it is.
bool Check(const Hive& hive, KeyId key, bool below, std::string_view parentName, bool& foreign) {
  const std::string_view name = hive.KeyName(key);
  const std::size_t split = kOwnSettingsFolder.find('\\');
  // The folder has two names, so the first is compared with the parent and the second with this
  // key. Once true, it is handed down to the whole subtree.
  below = below || (key != Hive::Root() && text::SameTextAscii(parentName, kOwnSettingsFolder.substr(0, split)) &&
                    text::SameTextAscii(name, kOwnSettingsFolder.substr(split + 1)));
  bool leads = below;
  for (KeyId child = hive.FirstSubKey(key); child != kNone; child = hive.NextSibling(child)) {
    // The call stands before `|| leads` so that it is not skipped: each sibling must be visited to
    // find foreign keys.
    leads = Check(hive, child, below, name, foreign) || leads;
  }
  // Outside the folder, a key may only be a step towards it and hold no values. With
  // "A\quarn.toolsapi\Shortcuts", A is accepted; adding "A\Other" makes the hive foreign. The root
  // need not lead anywhere, but its values count.
  if (!below && (hive.FirstValue(key) != kNone || (key != Hive::Root() && !leads))) foreign = true;
  return leads;
}

// "cannot be read: REASON" as the reason alone.
std::string CauseOf(const std::string& detail) {
  // The warning in AttachOverlay already says that the settings cannot be read, so the prefix
  // would say it twice.
  constexpr std::string_view kPrefix = "cannot be read: ";
  return detail.starts_with(kPrefix) ? detail.substr(kPrefix.size()) : detail;
}

}  // namespace

bool HoldsOnlyViewSettings(const Hive& hive) {
  bool foreign = false;
  const bool any = Check(hive, Hive::Root(), false, {}, foreign);
  // An empty hive has no settings folder, so the answer is false.
  return any && !foreign;
}

std::string SettingsFileText(const Hive& hive) {
  std::string text = WriteWineRegistry(hive);
  // The mark goes right after the header line, where IsMarked expects it. It starts with ";", so
  // the parser takes it as a comment.
  const std::size_t firstLineEnd = text.find('\n') + 1;
  text.insert(firstLineEnd, std::string(kSettingsMark) + "\n");
  return text;
}

SettingsRead ReadSettingsFile(const std::string& path, const std::vector<FileIdentity>& inputs) {
  SettingsRead read;
  // Moves `read` out, so its result must be returned at once. The hive goes along in every state,
  // perhaps partly filled; callers take it only when Loaded.
  auto answer = [&read](SettingsState state, std::string reason) {
    read.state = state;
    read.reason = std::move(reason);
    return std::move(read);
  };
  std::string bytes;
  try {
    RegularFile file(path);
    if (std::find(inputs.begin(), inputs.end(), file.Identity()) != inputs.end()) {
      return answer(SettingsState::NotOurs,
                    "is read as a registry file (--reg, --prefix) and cannot keep settings too");
    }
    bytes = file.ReadAll(std::numeric_limits<std::uint64_t>::max());
  } catch (const FileOutOfMemoryError&) {
    // Running out of memory says nothing about the file, so it is passed on instead of being
    // reported as Unreadable.
    throw;
  } catch (const FileReadError& e) {
    switch (e.Why()) {
      case FileReadError::Reason::Missing: return answer(SettingsState::Absent, {});  // nothing there to lose
      case FileReadError::Reason::Folder:
      case FileReadError::Reason::NotRegular: return answer(SettingsState::NotOurs, "is not a regular file");
      default: return answer(SettingsState::Unreadable, CauseOf(e.Detail()));
    }
  }
  // An empty file is not treated like a missing one: it exists, so it is left alone.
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
