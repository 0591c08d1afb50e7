/*
 * Answers registry lookups from two hives and saves the program's own changes. Without a live
 * registry, lookups try overlay_ before imported_, while writes go to overlay_ and are logged in
 * changes_; SaveOverlay replays that log over what the settings file holds at that moment. With
 * live_ set, imported_ is a cache that FetchKey fills from the root down, and writes go straight
 * to the system. Both modes share generation_, which marks keys located earlier as stale. Files
 * are best imported before AttachOverlay, which checks the settings file against the imports known
 * by then.
 */
#include "platform/registry/RegistryStore.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/files/FileReplacement.h"
#include "platform/files/PathText.h"
#include "platform/files/RegularFile.h"
#include "platform/registry/SettingsFile.h"
#include "platform/text/Text.h"

namespace quarn::platform::registry {
namespace fs = std::filesystem;

RegistryStore::RegistryStore(WarningSink warn) : warn_(std::move(warn)) {}

void RegistryStore::Warn(const std::string& message) const {
  if (warn_) warn_(message);
}

ImportResult RegistryStore::ImportFile(const std::string& path) {
  // Noted before parsing, so the file is refused as a settings file even if its import throws.
  // ReadSettingsFile compares identities, not path text.
  if (const auto identity = IdentityOf(PathFromUtf8(path))) importedFiles_.push_back(*identity);
  // Raised before parsing: an import that fails halfway may already have added keys, and located
  // keys must not outlive that.
  ++generation_;
  return IndexRegistryFile(path, imported_, warn_);
}

ImportResult RegistryStore::ImportBytes(std::string_view bytes, const std::string& name) {
  ++generation_;
  return ImportRegistryBytes(bytes, name, imported_, warn_);
}

std::string RegistryStore::DefaultOverlayPath() {
  // A relative XDG_CONFIG_HOME is passed over: "/conf" gives /conf/vindra/settings.reg, while
  // "conf" falls through to HOME.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    return (fs::path(xdg) / "vindra" / "settings.reg").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (fs::path(home) / ".config" / "vindra" / "settings.reg").string();
  }
  return {};
}

// Starts from an empty overlay, so changes not yet saved to an earlier path are dropped. Whether
// overlayPath_ survives the switch decides if this run can save: the cases that return keep it,
// those that break reach the clear at the end.
void RegistryStore::AttachOverlay(const std::string& path) {
  ++generation_;
  overlay_ = Hive();
  changes_.clear();
  overlayChanged_ = false;
  overlayPath_ = path;
  if (path.empty()) return;
  SettingsRead read = ReadSettingsFile(path, importedFiles_);
  switch (read.state) {
    // The path is kept, so the first save creates the file.
    case SettingsState::Absent: return;
    case SettingsState::Loaded: overlay_ = std::move(read.hive); return;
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
  // An empty path is how SaveOverlay knows to write nothing; it then still reports success, the
  // warning having been given here.
  overlayPath_.clear();
}

bool RegistryStore::SaveOverlay() {
  if (!overlayChanged_) return true;
  if (overlayPath_.empty()) return true;  // kept in memory only
  const fs::path target(overlayPath_);
  // A bare file name such as "settings.reg" has no parent path, so the current folder is locked
  // instead.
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
  // With the file absent, current.hive is empty and only the changes since the last save go into
  // it; the older contents of overlay_ are not written back.
  switch (current.state) {
    case SettingsState::Absent:
    case SettingsState::Loaded: break;
    case SettingsState::Damaged: {
      // Keep the damaged file for whoever wants to look at it, and go on with fresh settings.
      std::string aside = overlayPath_ + ".damaged-" + LocalTimestamp();
      // symlink_status does not follow links, so a dangling link also counts as a taken name. The
      // first name has no number; after that come "-2", "-3" and so on.
      for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = overlayPath_ + ".damaged-" + LocalTimestamp() + "-" + std::to_string(n);
      }
      if (const std::string failed = RenameFile(overlayPath_, aside); !failed.empty()) {
        Warn(overlayPath_ + ": settings not saved: the damaged file cannot be set aside: " + failed);
        return false;
      }
      Warn("damaged settings file set aside as " + aside + " (" + current.reason + ")");
      // Parsing stopped at the damage, and the hive may hold what came before it. That part is
      // dropped too.
      current.hive = Hive();
      break;
    }
    case SettingsState::NotOurs:
    // Returning before changes_ is cleared keeps the changes and the flag, so a later save tries
    // them again.
    case SettingsState::Unreadable: Warn(overlayPath_ + ": settings not saved: " + current.reason); return false;
  }
  // Replayed in the order they were made, so the last write to a value wins. Values that other
  // processes saved stay unless this process wrote the same ones.
  for (const Change& change : changes_) {
    const KeyId key = current.hive.CreatePath(change.path);
    if (change.value && key != kNone) current.hive.SetValue(key, change.name, change.type, change.data);
  }
  if (!WriteOverlayFile(current.hive)) return false;
  // The merged hive was built afresh and may number its keys differently, so ids located in the
  // old overlay must not be used on it.
  ++generation_;
  overlay_ = std::move(current.hive);
  changes_.clear();
  overlayChanged_ = false;
  return true;
}

bool RegistryStore::WriteOverlayFile(const Hive& hive) {
  // ReplaceWholeFile answers with the reason for a failure; an empty string means the file was
  // replaced.
  if (const std::string failed = ReplaceWholeFile(overlayPath_, SettingsFileText(hive)); !failed.empty()) {
    Warn(overlayPath_ + ": settings not saved: " + failed);
    return false;
  }
  return true;
}

namespace {

// Empty names are dropped, so "\A\\B\" gives "A" and "B", and an empty path gives no names. The
// results are views into `path` and must not outlive it.
std::vector<std::string_view> PathNames(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace

// Needs live_ to be set. Subkeys are created by name only and are read when their own turn comes;
// that is what lets FetchBelow find a child once its parent was fetched.
void RegistryStore::FetchKey(KeyId key) const {
  if (key < fetched_.size() && fetched_[key]) return;
  const std::optional<LiveKey> live = live_->ReadKey(imported_.KeyPath(key));
  if (fetched_.size() <= key) fetched_.resize(key + 1, false);
  // Set also when the system has no such key, so that it is not asked again at each lookup.
  fetched_[key] = true;
  if (!live) return;
  for (const std::string& name : live->subKeys) imported_.CreateSubKey(key, name);
  for (const LiveValue& value : live->values) imported_.SetValue(key, value.name, value.type, value.data);
}

KeyId RegistryStore::FetchPath(std::string_view path) const {
  const KeyId root = Hive::Root();
  FetchKey(root);
  return FetchBelow(root, path);
}

KeyId RegistryStore::FetchBelow(KeyId from, std::string_view path) const {
  KeyId key = from;
  for (const std::string_view name : PathNames(path)) {
    // Works only because `key` was fetched in the step before: until then its subkeys are not in
    // the cache.
    key = imported_.FindSubKey(key, name);
    if (key == kNone) return kNone;
    FetchKey(key);
  }
  return key;
}

void RegistryStore::FetchLive(std::string_view path, bool recurse) const {
  if (!live_) return;
  const KeyId top = FetchPath(path);
  if (top == kNone || !recurse) return;
  // An explicit stack instead of recursion. Each child is fetched before it is pushed, so a popped
  // key already has its subkeys in the cache.
  std::vector<KeyId> pending{top};
  while (!pending.empty()) {
    const KeyId key = pending.back();
    pending.pop_back();
    for (KeyId child = imported_.FirstSubKey(key); child != kNone; child = imported_.NextSibling(child)) {
      FetchKey(child);
      pending.push_back(child);
    }
  }
}

bool RegistryStore::LiveWritable(std::string_view path) const {
  // Below an IDE's base key: at least one name before the settings folder.
  const std::vector<std::string_view> names = PathNames(path);
  const std::vector<std::string_view> folder = PathNames(kOwnSettingsFolder);
  // Starting at 1 demands a name in front of the folder. "A\quarn.toolsapi\Shortcuts\X" has four
  // names and matches at i = 1; "quarn.toolsapi\Shortcuts" has two, 1 + 2 exceeds that, and it is
  // refused.
  for (std::size_t i = 1; i + folder.size() <= names.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; k < folder.size() && match; ++k) match = text::SameText(names[i + k], folder[k]);
    if (match) return true;
  }
  return false;
}

bool RegistryStore::KeyExists(std::string_view path) const {
  if (live_) return FetchPath(path) != kNone;
  return imported_.FindPath(path) != kNone || overlay_.FindPath(path) != kNone;
}

RegistryStore::LocatedKey RegistryStore::Locate(std::string_view path) const {
  // The system's keys are kept once read: nothing to remember here.
  if (live_) return {FetchPath(path), kNone, generation_};
  // Kept for one generation, and bounded: a walk over a whole hive must not keep every path it passed.
  constexpr std::size_t kMostLocated = 4096;
  // One entry's generation speaks for the whole map, because it is emptied before an entry of a
  // newer generation goes in.
  if (!located_.empty() && (located_.begin()->second.generation != generation_ || located_.size() >= kMostLocated)) {
    located_.clear();
  }
  if (const auto it = located_.find(path); it != located_.end()) return it->second;
  // A missing key is remembered as well, with kNone on both sides. That is why creating a key has
  // to raise generation_.
  const LocatedKey found{imported_.FindPath(path), overlay_.FindPath(path), generation_};
  located_.emplace(std::string(path), found);
  return found;
}

RegistryStore::LocatedKey RegistryStore::Locate(const LocatedKey& from, std::string_view below) const {
  if (live_) return {from.imported == kNone ? kNone : FetchBelow(from.imported, below), kNone, generation_};
  // A key missing from a hive has no subkeys there either.
  return {from.imported == kNone ? kNone : imported_.FindPath(from.imported, below),
          from.overlay == kNone ? kNone : overlay_.FindPath(from.overlay, below), generation_};
}

std::optional<ValueView> RegistryStore::FindValue(const LocatedKey& key, std::string_view name) const {
  // imported_ is mutable, so its address is a Hive* even here; the const pointer gives both pairs
  // in the list the same type.
  const Hive* imported = &imported_;
  for (const auto& [hive, id] : {std::pair{&overlay_, key.overlay}, std::pair{imported, key.imported}}) {
    // A key in the overlay hides nothing by itself: when it lacks the value, the imported key is
    // asked next.
    if (id == kNone) continue;
    const ValueId value = hive->FindValue(id, name);
    if (value != kNone) return hive->Value(value);
  }
  return std::nullopt;
}

std::optional<ValueView> RegistryStore::FindValue(std::string_view path, std::string_view name) const {
  // Called only to fill the cache; the loop below then finds the key in imported_.
  if (live_) FetchPath(path);
  for (const Hive* hive : {&overlay_, static_cast<const Hive*>(&imported_)}) {
    const KeyId key = hive->FindPath(path);
    if (key == kNone) continue;
    const ValueId value = hive->FindValue(key, name);
    if (value != kNone) return hive->Value(value);
  }
  return std::nullopt;
}

// The returned id belongs to imported_ with a live registry and to overlay_ without one. With a
// live registry, a key that already exists is returned even outside the settings folder; only
// creating one is limited to it.
KeyId RegistryStore::CreateOverlayKey(std::string_view path) {
  if (live_) {
    if (const KeyId key = FetchPath(path); key != kNone) return key;
    std::string error;
    if (!LiveWritable(path)) return kNone;
    if (!live_->CreateKey(path, error)) {
      Warn("HKEY_CURRENT_USER\\" + std::string(path) + ": settings not saved: " + error);
      return kNone;
    }
    // Read again, down to the keys that did not exist before.
    fetched_.assign(fetched_.size(), false);
    ++generation_;
    return FetchPath(path);
  }
  const bool existed = overlay_.FindPath(path) != kNone;
  const KeyId key = overlay_.CreatePath(path);
  // Only a new key is logged and raises generation_, so opening an existing one leaves nothing to
  // save.
  if (!existed && key != kNone) {
    ++generation_;
    overlayChanged_ = true;
    changes_.push_back({std::string(path), false, {}, 0, {}});
  }
  return key;
}

bool RegistryStore::WriteValue(std::string_view path, std::string_view name, std::uint32_t type,
                               std::span<const std::uint8_t> data) {
  if (live_) {
    if (!LiveWritable(path)) return false;
    std::string error;
    if (!live_->WriteValue(path, name, type, {data.begin(), data.end()}, error)) {
      Warn("HKEY_CURRENT_USER\\" + std::string(path) + ": settings not saved: " + error);
      return false;
    }
    // A key already fetched is not read again, so the cache has to take the new value here.
    if (const KeyId key = FetchPath(path); key != kNone) imported_.SetValue(key, name, type, data);
    ++generation_;
    return true;
  }
  // A value written as it already stands is no change of this process: recorded, it would undo at the next
  // save what another window saved since (each view writes its whole layout when it closes).
  if (const KeyId existing = overlay_.FindPath(path); existing != kNone) {
    if (const ValueId same = overlay_.FindValue(existing, name); same != kNone) {
      const ValueView current = overlay_.Value(same);
      if (current.type == type && std::ranges::equal(current.data, data)) return true;
    }
  }
  const KeyId key = CreateOverlayKey(path);
  // Setting a value in an existing key leaves generation_ alone: a located key holds key ids only,
  // and FindValue looks the value up each time.
  overlay_.SetValue(key, name, type, data);
  overlayChanged_ = true;
  changes_.push_back({std::string(path), true, std::string(name), type, {data.begin(), data.end()}});
  return true;
}

}  // namespace quarn::platform::registry
