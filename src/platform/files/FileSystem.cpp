#include "platform/files/FileSystem.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/files/NativeDrives.h"
#include "platform/files/PathText.h"
#include "platform/files/RegularFile.h"
#include "platform/text/Text.h"

namespace quarn::platform {
namespace fs = std::filesystem;
namespace {

char LowerDrive(char letter) {
  return (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
}

std::vector<std::string> SplitNames(std::string_view path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// Appends `name` to `dir`, taking the existing entry whose name matches without case when the exact one is absent.
// `seen` is what the look-up learnt of the result without following a link: not_found when nothing matched,
// none when it did not ask.
fs::path Step(const fs::path& dir, const std::string& name, fs::file_status& seen, bool knownMissing = false) {
  std::error_code ec;
  fs::path exact = dir / PathFromUtf8(name);
  seen = knownMissing ? fs::file_status(fs::file_type::not_found) : fs::symlink_status(exact, ec);
  if (seen.type() != fs::file_type::not_found) {
    if (ec) seen = fs::file_status(fs::file_type::none);
    return exact;
  }
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (text::SameText(PathToUtf8(it->path().filename()), name)) {
      seen = fs::file_status(fs::file_type::none);
      return it->path();
    }
  }
  if (ec) seen = fs::file_status(fs::file_type::none);
  return exact;
}

}  // namespace

bool FileSystem::IsWindowsDrivePath(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
         (path.size() == 2 || path[2] == '\\' || path[2] == '/');
}

void FileSystem::MapDrive(char letter, fs::path directory) { drives_[LowerDrive(letter)] = std::move(directory); }

bool FileSystem::HasDrive(char letter) const { return drives_.count(LowerDrive(letter)) != 0; }

void FileSystem::MapWinePrefix(const fs::path& prefix) {
  std::error_code ec;
  bool any = false;
  for (fs::directory_iterator it(prefix / "dosdevices", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = PathToUtf8(it->path().filename());
    if (name.size() != 2 || name[1] != ':') continue;
    std::error_code ec2;
    const fs::path target = fs::canonical(it->path(), ec2);
    if (ec2 || !fs::is_directory(target, ec2)) continue;
    MapDrive(name[0], target);
    any = true;
  }
  if (!any || !HasDrive('c')) MapDrive('c', prefix / "drive_c");
}

std::optional<fs::path> FileSystem::Resolve(std::string_view path) const {
  fs::file_status found;
  return Resolve(path, found);
}

std::optional<fs::path> FileSystem::Resolve(std::string_view path, fs::file_status& found) const {
  found = fs::file_status(fs::file_type::none);
  if (path.empty()) return std::nullopt;
  // Pointed at, not copied: a path's copy copies each of its names.
  static const fs::path kRoot("/");
  static const fs::path kHere(".");
  const fs::path* base = nullptr;
  std::string_view rest = path;
  if (IsWindowsDrivePath(path)) {
    const auto it = drives_.find(LowerDrive(path[0]));
    if (it == drives_.end()) return UnmappedDrivePath(path);
    base = &it->second;
    rest = path.substr(2);
  } else if (auto share = path.rfind("\\\\", 0) == 0 ? UnmappedDrivePath(path) : std::nullopt) {
    return share;
  } else if (path.front() == '/' || path.front() == '\\') {
    base = &kRoot;
  } else {
    base = &kHere;
  }
  // "." and ".." are taken by name, as Windows does, and ".." stops at the root of the drive (or of the host),
  // so that no path below a mapped drive leads out of it. Only a relative path may climb above its start.
  const bool relative = base == &kHere;
  const std::vector<std::string> names = SplitNames(rest);
  // A path spelt as it lies on disk is the common case: one look-up for the whole of it finds what the walk
  // below, name by name, would find.
  if (std::none_of(names.begin(), names.end(), [](const std::string& n) { return n == "." || n == ".."; })) {
    // Joined as text: appending to a path parses it again each time.
    // UTF-8 both ways: on Windows a path's own text is UTF-16.
    constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);
    std::string joined = PathToUtf8(*base);
    std::vector<std::size_t> ends;  // where the text of each name ends
    ends.reserve(names.size());
    for (const std::string& name : names) {
      if (!joined.empty() && joined.back() != '/' && joined.back() != kSeparator) joined += '/';
      joined += name;
      ends.push_back(joined.size());
    }
    const fs::path exact = PathFromUtf8(joined);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(exact, ec);
    if (status.type() != fs::file_type::not_found && !ec) {
      found = status;
      return exact;
    }
    // Missing as spelt: the longest start of it that exists as spelt is what the walk below would reach through
    // exact names (every folder on the way to it exists too), so the walk starts there. Usually that is the
    // folder, and only the last name is looked for without case.
    if (status.type() == fs::file_type::not_found && !names.empty()) {
      std::size_t kept = names.size() - 1;
      fs::path start;
      bool judged = true;
      for (; kept > 0; --kept) {
        start = PathFromUtf8(std::string_view(joined).substr(0, ends[kept - 1]));
        std::error_code startError;
        const fs::file_type type = fs::symlink_status(start, startError).type();
        if (type == fs::file_type::not_found) continue;
        judged = !startError;  // a start that cannot be looked at is left to the whole walk
        break;
      }
      if (kept == 0) start = *base;
      if (judged) {
        fs::file_status seen;
        // The whole path was looked for just now: when only its last name is left, it is known to be missing.
        for (std::size_t i = kept; i < names.size(); ++i)
          start = Step(start, names[i], seen, i == kept && i == names.size() - 1);
        found = seen;
        return start;
      }
    }
  }
  std::vector<fs::path> trail{*base};
  for (const std::string& name : names) {
    if (name == ".") continue;
    if (name == "..") {
      if (trail.size() > 1 && trail.back().filename() != "..") {
        trail.pop_back();
      } else if (relative) {
        trail.push_back(trail.back() / name);
      }
      continue;
    }
    fs::file_status seen;
    trail.push_back(Step(trail.back(), name, seen));
  }
  return trail.back();
}

std::optional<fs::file_status> FileSystem::Status(std::string_view path, bool followLink) const {
  fs::file_status found;
  const auto host = Resolve(path, found);
  if (!host) return std::nullopt;
  // What the look-up saw is the answer, unless it is a link to follow.
  if (found.type() != fs::file_type::none && !(followLink && found.type() == fs::file_type::symlink)) return found;
  std::error_code ec;
  const fs::file_status st = followLink ? fs::status(*host, ec) : fs::symlink_status(*host, ec);
  if (ec) return std::nullopt;
  return st;
}

bool FileSystem::FileExists(std::string_view path, bool followLink) const {
  const auto st = Status(path, followLink);
  if (!st) return false;
  if (!followLink && st->type() == fs::file_type::symlink) return true;
  return st->type() != fs::file_type::not_found && st->type() != fs::file_type::directory &&
         st->type() != fs::file_type::none;
}

bool FileSystem::DirectoryExists(std::string_view path, bool followLink) const {
  const auto st = Status(path, followLink);
  return st && st->type() == fs::file_type::directory;
}

std::string FileSystem::ReadFile(std::string_view path, std::uint64_t limit) const {
  const auto host = Resolve(path);
  if (!host) throw FileReadError(std::string(path), FileReadError::Reason::Missing, "names a drive that is not mapped");
  try {
    return ReadRegularFile(*host, limit);
  } catch (const FileOutOfMemoryError&) {
    throw FileOutOfMemoryError(std::string(path));
  } catch (const FileReadError& e) {
    // Named as the platform names it, as the readers' other errors are.
    throw FileReadError(std::string(path), e.Why(), e.Detail());
  }
}

}  // namespace quarn::platform
